import { describe, expect, it } from 'vitest'
import path from 'node:path'
import { useAdminPage } from '../support/admin_session'
import { adminToast } from '../support/admin_toasts'
import { catalogueApi } from '../support/catalogue'
import { artifactsDir } from '../support/paths'

interface Series {
  items: { period_start: string; count: number; distinct_queries?: number }[]
}
interface DailyStatsConfig {
  chat_id: string
  topic_id: number | null
  enabled: boolean
  send_time: string
}

const sum = (series: Series, key: 'count' | 'distinct_queries' = 'count') => series.items.reduce((t, i) => t + (i[key] ?? 0), 0)

describe('administrators: statistics, worker and daily statistics', () => {
  const session = useAdminPage()
  const { web } = session

  it('draws the statistics from recorded use and reloads under a custom range only after a pause', async () => {
    // Searches recorded through the catalogue, as users make them.
    const query = 'e2e-stat-query'
    for (let i = 0; i < 3; i++) await fetch(`${web.service.origin}/api/v1/samples?q=${query}`)
    const api = catalogueApi(web.service.origin, session.admin.access_token)

    const topAsked: string[] = []
    session.page.on('request', (r) => {
      if (r.url().includes('/api/v1/admin/stats/search/top-queries')) topAsked.push(r.url())
    })
    await session.page.goto(`${web.service.origin}/admin/stats`)
    const topRow = session.page.getByTestId('top-row').filter({ hasText: query })
    await topRow.waitFor()
    expect(await topRow.getByTestId('top-count').textContent()).toBe('3')

    const [favorites, downloads, search] = await Promise.all(
      ['favorites', 'downloads', 'search'].map((kind) => api.get<Series>(`/api/v1/admin/stats/${kind}`)),
    )
    const totals = Object.fromEntries(
      await Promise.all(
        ['Favorites', 'Downloads', 'Search requests', 'Distinct queries'].map(async (label) => [
          label,
          Number((await session.page.getByTestId(`total-${label}`).getByTestId('total-value').textContent())!.replace(/\D/g, '')),
        ]),
      ),
    )
    expect(totals).toEqual({
      Favorites: sum(favorites),
      Downloads: sum(downloads),
      'Search requests': sum(search),
      'Distinct queries': sum(search, 'distinct_queries'),
    })
    expect(sum(search)).toBeGreaterThan(0)
    // Both charts drew onto their canvases.
    for (const chart of ['trend-chart', 'top-chart']) {
      await session.page.waitForFunction((id) => {
        const canvas = document.querySelector(`[data-testid="${id}"] canvas`) as HTMLCanvasElement | null
        return Boolean(canvas && canvas.width > 0 && canvas.height > 0)
      }, chart)
    }
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-stats.png') })
    await session.page.getByTestId('top-queries').scrollIntoViewIfNeeded()
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-stats-top-queries.png') })

    // Under "30d" a new granularity waits for "Обновить".
    const asked = topAsked.length
    await session.page.getByTestId('stats-granularity').selectOption('week')
    await session.page.getByRole('button', { name: 'custom' }).click()
    expect(topAsked.length).toBe(asked)
    // Under "custom" the emptied dates load by themselves, without a period.
    await session.page.getByTestId('stats-from').fill('')
    await session.page.getByTestId('stats-to').fill('')
    await expect.poll(() => topAsked.length).toBeGreaterThan(asked)
    const last = new URL(topAsked.at(-1)!)
    expect(last.searchParams.has('from_ts')).toBe(false)
    expect(last.searchParams.has('to_ts')).toBe(false)
  })

  it('shows the worker queue and stops refreshing while "Авто" is off', async () => {
    const loads: string[] = []
    session.page.on('request', (r) => {
      if (r.url().endsWith('/api/v1/admin/stats/worker')) loads.push(r.url())
    })
    await session.page.goto(`${web.service.origin}/admin/worker`)
    await session.page.getByTestId('running-jobs').waitFor()
    const worker = await catalogueApi(web.service.origin, session.admin.access_token).get<{ complete: number }>('/api/v1/admin/stats/worker')
    expect(await session.page.getByTestId('worker-Завершено').getByTestId('figure').textContent()).toBe(String(worker.complete))
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-worker.png') })

    await expect.poll(() => loads.length, { timeout: 20_000 }).toBeGreaterThan(1)
    await session.page.getByRole('button', { name: 'Авто: вкл' }).click()
    await session.page.getByText('Автообновление каждые 5 с (выключено)').waitFor()
    const whileOff = loads.length
    await session.page.getByTestId('worker-reload').click()
    await expect.poll(() => loads.length).toBe(whileOff + 1)
  })

  it('saves the daily statistics chat, checks it and sends a test from what is stored', async () => {
    const api = catalogueApi(web.service.origin, session.admin.access_token)
    await session.page.goto(`${web.service.origin}/admin/telegram-stats`)
    const chat = session.page.getByTestId('chat-id')
    await session.page.getByTestId('config-loading').waitFor({ state: 'detached' })
    // Nothing stored on a fresh service: defaults, and no test before a save.
    expect(await chat.inputValue()).toBe('')
    expect(await session.page.getByTestId('send-time').inputValue()).toBe('09:00')
    expect(await session.page.getByTestId('send-test').isDisabled()).toBe(true)
    expect(await session.page.getByTestId('save-config').isDisabled()).toBe(true)

    await chat.fill('@vantix_closed')
    await session.page.getByTestId('check-chat').click()
    expect(await session.page.getByTestId('check-result').textContent()).toContain('The bot is not an administrator of this chat')
    await chat.fill('@vantix_stats')
    expect(await session.page.getByTestId('check-result').count()).toBe(0)
    await session.page.getByTestId('check-chat').click()
    await session.page.getByText('Бот может публиковать в этом чате.').waitFor()

    await session.page.getByTestId('topic-id').fill('0')
    await session.page.getByTestId('send-time').fill('18:30')
    await session.page.getByTestId('save-config').click()
    await adminToast(session.page, 'Настройки сохранены').waitFor()
    expect(await api.get<DailyStatsConfig>('/api/v1/admin/telegram-daily-stats/config')).toEqual({
      chat_id: '@vantix_stats',
      topic_id: 0,
      enabled: true,
      send_time: '18:30',
    })

    await session.page.getByTestId('with-stats').check()
    await session.page.getByRole('button', { name: 'Отправить тест со статистикой' }).click()
    await adminToast(session.page, 'Тест со статистикой отправлен').waitFor()
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-telegram-stats.png') })

    // After a reload the stored values fill the form; a blank topic saves null.
    // The loading mark may not be drawn yet right after the reload: wait for the stored answer itself.
    const storedAnswer = session.page.waitForResponse((r) => r.url().endsWith('/telegram-daily-stats/config') && r.request().method() === 'GET')
    await session.page.reload()
    await storedAnswer
    await session.page.getByTestId('config-loading').waitFor({ state: 'detached' })
    expect(await chat.inputValue()).toBe('@vantix_stats')
    expect(await session.page.getByTestId('topic-id').inputValue()).toBe('0')
    await session.page.getByTestId('topic-id').fill('')
    await session.page.getByTestId('save-config').click()
    await adminToast(session.page, 'Настройки сохранены').waitFor()
    expect((await api.get<DailyStatsConfig>('/api/v1/admin/telegram-daily-stats/config')).topic_id).toBeNull()
  })
})
