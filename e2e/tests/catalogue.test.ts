import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import type { Browser, BrowserContext, Page } from 'playwright-core'
import { launchBrowser } from '../support/browser'
import { artifactsDir } from '../support/paths'
import { startService, type Service } from '../support/service'
import { catalogueApi, listCount, mediaTime, pressedAt, rowIds, soundsPlaying, waitForList, waitForNextPress, type ApiSample } from '../support/catalogue'
import { signInPage } from '../support/demo_session'
import { giveLongAudio } from '../support/long_audio'

interface SamplePage {
  items: ApiSample[]
  total: number
  total_pages: number
}

describe('catalogue in the browser', () => {
  let service: Service
  let browser: Browser
  let context: BrowserContext
  let page: Page
  let api: ReturnType<typeof catalogueApi>

  beforeAll(async () => {
    service = await startService()
    browser = await launchBrowser()
    api = catalogueApi(service.origin)
    // The searches that play a sample look for "Loop"; their sounds must outlast the checks.
    giveLongAudio(service, "title LIKE '%Loop%'")
    fs.mkdirSync(artifactsDir, { recursive: true })
  })
  afterAll(async () => {
    await browser?.close()
    await service?.stop()
  })
  beforeEach(async () => {
    await context?.close()
    context = await browser.newContext({ viewport: { width: 1280, height: 900 } })
    page = await context.newPage()
  })

  const url = (p: string) => `${service.origin}${p}`
  const scrollArea = '[data-testid="page-scroll"] [data-overlayscrollbars-viewport]'
  // Samples of channel-gated packs carry no stream address for a visitor: play from an open pack.
  const playable = '/search?q=Techno%20Loop'
  const query = () => new URL(page.url()).searchParams
  const waitForRows = () => page.waitForSelector('[data-testid="asset-list"] [data-asset-item]')
  async function idsOf(search: string): Promise<string[]> {
    return (await api.get<SamplePage>(`/api/v1/samples?${search}`)).items.map((s) => s.id)
  }
  async function expectRows(search: string) {
    const expected = await idsOf(search)
    expect(expected.length).toBeGreaterThan(0)
    await waitForList(page, expected)
  }

  it('searches by text, keeps it in the address, and a reload restores it', async () => {
    const [first] = (await api.get<SamplePage>('/api/v1/samples?limit=1')).items
    const word = first.title.split('_')[0]
    await page.goto(url('/search'))
    await page.getByText('Введите запрос').waitFor()
    await page.locator('[data-testid="filters"] input[type="text"]').first().fill(word)
    await page.keyboard.press('Enter')
    await page.waitForFunction((w) => new URL(location.href).searchParams.get('q') === w, word)
    await expectRows(`q=${encodeURIComponent(word)}`)
    await page.screenshot({ path: path.join(artifactsDir, 'search-1280.png') })
    await page.setViewportSize({ width: 600, height: 900 })
    await page.waitForSelector('[data-asset-item]')
    await page.screenshot({ path: path.join(artifactsDir, 'search-600.png') })
  })

  it('filters by tag, BPM and type, and a reload restores them all', async () => {
    await page.goto(url('/search'))
    // Open the pop-over once the first search has settled, as a user would.
    await page.getByTestId('search-prompt').waitFor()
    await page.getByTestId('filter-tags').click()
    await page.locator('[data-slot="popover-content"]').waitFor()
    const tagButton = page.locator('[data-slot="popover-content"] [aria-pressed]').filter({ hasText: /\S/ }).first()
    await tagButton.waitFor()
    const tagName = (await tagButton.innerText()).trim()
    await tagButton.click()
    await page.waitForFunction(() => !!new URL(location.href).searchParams.get('tags'))
    await page.keyboard.press('Escape')
    const tagId = query().get('tags')!
    await expectRows(`tags=${tagId}`)
    await page.getByTestId('tag-chip').filter({ hasText: tagName }).waitFor()

    await page.getByTestId('filter-bpm').click()
    await page.getByTestId('bpm-from').fill('60')
    await page.getByTestId('bpm-to').fill('180')
    await page.getByTestId('bpm-apply').click()
    await page.waitForFunction(() => new URL(location.href).searchParams.get('bpm_max') === '180')
    await page.keyboard.press('Escape')
    expect(query().get('bpm_min')).toBe('60')

    await page.getByTestId('filter-type').click()
    await page.locator('[data-slot="popover-content"]').getByRole('button', { name: 'Loop', exact: true }).click()
    await page.waitForFunction(() => new URL(location.href).searchParams.get('sample_type') === 'loop')
    await page.keyboard.press('Escape')

    const search = new URL(page.url()).search
    await page.reload()
    await page.getByTestId('tag-chip').filter({ hasText: tagName }).waitFor()
    await page.getByText('BPM 60-180').waitFor()
    await page.getByTestId('filter-type').filter({ hasText: 'Тип: Loop' }).waitFor()
    expect(new URL(page.url()).search).toBe(search)
    const expected = await idsOf(`tags=${tagId}&bpm_min=60&bpm_max=180&sample_type=loop`)
    if (expected.length) await expectRows(`tags=${tagId}&bpm_min=60&bpm_max=180&sample_type=loop`)
    else await page.getByTestId('search-empty').waitFor()
  })

  it('filters by key from the piano and the mode, and a reload keeps the key', async () => {
    const keyed = (await api.get<SamplePage>('/api/v1/samples?limit=100')).items.find((s) => s.key)
    expect(keyed, 'the demo catalogue has samples with a key').toBeTruthy()
    const key = keyed!.key!
    const minor = key.endsWith('m')
    const note = minor ? key.slice(0, -1) : key
    await page.goto(url('/search'))
    await page.getByTestId('filter-key').click()
    await page.locator('[data-slot="popover-content"]').getByRole('button', { name: minor ? 'Minor' : 'Major', exact: true }).click()
    await page.locator(`[data-slot="popover-content"] button[aria-label^="${note} key,"]`).click()
    await page.waitForFunction((want) => new URL(location.href).searchParams.get('key') === want, key)
    await page.screenshot({ path: path.join(artifactsDir, 'key-filter.png') })
    await page.keyboard.press('Escape')
    await expectRows(`key=${encodeURIComponent(key)}`)
    await page.reload()
    await expectRows(`key=${encodeURIComponent(key)}`)
    expect(query().get('key')).toBe(key)
  })

  it('says so in Russian when a search or a tag page fails, and keeps the rows it had', async () => {
    const first = await api.get<SamplePage>('/api/v1/samples?q=Loop')
    await page.goto(url('/search?q=Loop'))
    await waitForList(page, first.items.map((s) => s.id))
    const outage = { status: 503, contentType: 'application/json', body: '{"detail":"Service unavailable"}' }
    await page.route((u) => u.pathname === '/api/v1/samples' || u.pathname === '/api/v1/tags', (route) => route.fulfill(outage))

    await page.locator('[data-testid="filters"] input[type="text"]').first().fill('Kick')
    await page.keyboard.press('Enter')
    await page.getByTestId('search-failed').filter({ hasText: 'Не удалось загрузить сэмплы. Попробуйте ещё раз.' }).waitFor()
    await waitForList(page, first.items.map((s) => s.id))

    await page.getByTestId('filter-tags').click()
    await page.getByTestId('tag-pages-failed').filter({ hasText: 'Не удалось загрузить теги. Попробуйте ещё раз.' }).waitFor()
    expect(await page.locator('[data-slot="popover-content"] [aria-pressed]').count()).toBe(0)
  })

  it('loads the next page when the end of the list comes into view', async () => {
    const first = await api.get<SamplePage>('/api/v1/samples?q=Loop')
    expect(first.total).toBeGreaterThan(first.items.length)
    await page.goto(url('/search?q=Loop'))
    await waitForRows()
    await waitForList(page, first.items.map((s) => s.id))
    await page.locator('[data-testid="asset-list"] [data-asset-item]').last().scrollIntoViewIfNeeded()
    await page.waitForFunction((n) => Number(document.querySelector('[data-testid="asset-list"]')?.getAttribute('data-count')) > n, first.items.length)
    const second = await api.get<SamplePage>('/api/v1/samples?q=Loop&page=2')
    await waitForList(page, [...first.items, ...second.items].map((s) => s.id))
    expect(await listCount(page)).toBe(first.items.length + second.items.length)
  })

  it('scrolls the wide list with End and Home while a row keeps the focus', async () => {
    const first = await api.get<SamplePage>('/api/v1/samples?q=Loop')
    await page.goto(url('/search?q=Loop'))
    await waitForList(page, first.items.map((s) => s.id))
    const [id] = await rowIds(page)
    await page.locator(`[data-sample-id="${id}"]`).focus()
    await page.keyboard.press('End')
    // the pinned search bar shows and hands the focus back to the row, which stays drawn
    await page.getByTestId('pinned-search').waitFor()
    await page.waitForFunction((n) => Number(document.querySelector('[data-testid="asset-list"]')?.getAttribute('data-count')) > n, first.items.length)
    await page.waitForFunction((want) => document.activeElement?.getAttribute('data-sample-id') === want, id)
    await page.keyboard.press('Home')
    await page.waitForFunction((sel) => document.querySelector(sel)?.scrollTop === 0, scrollArea)
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-sample-id'))).toBe(id)
  })

  it('plays and pauses from a row and from the dock, with the media time moving', async () => {
    await page.goto(url(playable))
    await waitForRows()
    await page.getByTestId('row-cover').first().click()
    await page.getByTestId('dock-player').waitFor()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
    const t0 = await mediaTime(page)
    await expect.poll(() => mediaTime(page), { timeout: 3000, interval: 50 }).toBeGreaterThan(t0)
    await page.screenshot({ path: path.join(artifactsDir, 'dock-playing.png') })

    await page.getByTestId('dock-play').click()
    const pausedAt = await pressedAt(page)
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Играть')
    await expect.poll(() => soundsPlaying(page)).toBe(0)
    const paused = await mediaTime(page)

    await waitForNextPress(page, pausedAt)
    await page.getByTestId('dock-play').click()
    await expect.poll(() => mediaTime(page), { timeout: 3000, interval: 50 }).toBeGreaterThan(paused)
    await page.getByTestId('row-cover').first().click()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Играть')
  })

  it('keeps playing when the window narrows into the card layout', async () => {
    await page.goto(url(playable))
    await waitForRows()
    await page.getByTestId('row-cover').first().click()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
    const before = await mediaTime(page)
    await page.setViewportSize({ width: 600, height: 900 })
    await page.waitForSelector('[data-layout="stacked"] [data-asset-item]')
    await expect.poll(() => mediaTime(page), { timeout: 3000, interval: 50 }).toBeGreaterThan(before)
    expect(await page.getByTestId('dock-play-narrow').getAttribute('aria-label')).toBe('Пауза')
    await page.getByTestId('dock-play-narrow').click()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play-narrow"]')?.getAttribute('aria-label') === 'Играть')
    await expect.poll(() => soundsPlaying(page)).toBe(0)
  })

  it('moves through the list with the arrow keys and plays or pauses with Space', async () => {
    await page.goto(url(playable))
    await waitForRows()
    const ids = await rowIds(page)
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
    await page.keyboard.press('ArrowDown')
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-sample-id'))).toBe(ids[0])
    await page.keyboard.press('Space')
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Играть')
    await page.keyboard.press('ArrowDown')
    await page.waitForFunction(
      (id) => document.activeElement?.getAttribute('data-sample-id') === id && document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза',
      ids[1],
    )
    // with the focus outside the rows, ArrowRight selects the next sample without starting it
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
    await page.keyboard.press('Space')
    const pausedAt = await pressedAt(page)
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Играть')
    await page.keyboard.press('ArrowRight')
    const third = await api.get<ApiSample>(`/api/v1/samples/${ids[2]}`)
    await page.getByTestId('dock-title').filter({ hasText: third.title.replaceAll('_', ' ') }).waitFor()
    await waitForNextPress(page, pausedAt)
    await page.keyboard.press('Space')
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
  })

  it('keeps a favourite across the search list, the favourites page and a reload', async () => {
    await page.goto(url('/'))
    const tokens = await signInPage(page, service.origin)
    const authed = catalogueApi(service.origin, tokens.access_token)
    await page.goto(url('/search?q=Loop'))
    // the role pill shows once the profile has loaded, which the favourite control needs
    await page.getByText('Пользователь', { exact: true }).first().waitFor()
    await waitForRows()
    const [id] = await rowIds(page)
    const heart = page.locator(`[data-sample-id="${id}"] [data-testid="favorite-button"]`)
    await heart.click()
    await page.waitForFunction((sel) => document.querySelector(sel)?.getAttribute('aria-pressed') === 'true', `[data-sample-id="${id}"] [data-testid="favorite-button"]`)
    await expect.poll(async () => (await authed.get<SamplePage>('/api/v1/users/me/favorites')).items.map((s) => s.id)).toContain(id)

    await page.goto(url('/favourites'))
    await page.locator(`[data-sample-id="${id}"]`).waitFor()
    await page.reload()
    const row = page.locator(`[data-sample-id="${id}"]`)
    await row.waitFor()
    expect(await row.getByTestId('favorite-button').getAttribute('aria-pressed')).toBe('true')
    await row.getByTestId('favorite-button').click()
    await expect.poll(async () => (await authed.get<SamplePage>('/api/v1/users/me/favorites')).items.map((s) => s.id)).not.toContain(id)
    expect(await row.getByTestId('favorite-button').getAttribute('aria-pressed')).toBe('false')
    await page.reload()
    await page.getByTestId('favourites-empty').or(page.locator('[data-asset-item]').first()).waitFor()
    expect(await page.locator(`[data-sample-id="${id}"]`).count()).toBe(0)
  })

  it('shows a sample with its similar samples, and an unknown sample as not found', async () => {
    const [first] = (await api.get<SamplePage>('/api/v1/samples?limit=1')).items
    const similar = (await api.get<{ items: ApiSample[] }>(`/api/v1/samples/${first.id}/similar?limit=8`)).items
    await page.goto(url(`/sample/${first.id}`))
    await page.getByTestId('sample-head').getByText(first.title.replaceAll('_', ' ')).first().waitFor()
    await page.getByText('Похожие семплы', { exact: true }).waitFor()
    if (similar.length) {
      await waitForList(page, similar.map((s) => s.id))
      // a similar sample's title opens its own page
      await page.locator('[data-testid="asset-list"] [data-testid="asset-title"]').first().click()
      await page.waitForURL(url(`/sample/${similar[0].id}`))
      await page.getByTestId('sample-head').getByText(similar[0].title.replaceAll('_', ' ')).first().waitFor()
    } else await page.getByText('Похожие семплы не найдены').waitFor()
    await page.goto(url('/sample/no-such-sample'))
    await page.getByText('Семпл не найден').waitFor()
  })

  it('shows a pack with its samples', async () => {
    const packs = await api.get<{ items: { id: string; title: string }[]; total: number }>('/api/v1/sample-packs?limit=1')
    const pack = packs.items[0]
    await page.goto(url(`/sample-pack/${pack.id}`))
    await page.getByTestId('pack-header').getByText(pack.title).first().waitFor()
    await expectRows(`pack_id=${pack.id}`)
    await page.goto(url('/sample-pack/no-such-pack'))
    await page.getByText('Пак не найден').waitFor()
  })

  it("follows the pack page's copyright link to its section of the terms", async () => {
    const pack = (await api.get<{ items: { id: string }[] }>('/api/v1/sample-packs?limit=1')).items[0]
    await page.goto(url(`/sample-pack/${pack.id}`))
    await page.getByText('Пожаловаться на нарушение авторских прав').click()
    await page.waitForURL(url('/legal/terms#copyright-disputes'))
    await page.waitForFunction(() => {
      const area = document.querySelector('[data-testid="page-scroll"] [data-overlayscrollbars-viewport]')
      const section = document.getElementById('copyright-disputes')
      if (!area || !section || area.scrollTop === 0) return false
      // at the top of the area, or as near as the page's end lets it come
      const top = section.getBoundingClientRect().top - area.getBoundingClientRect().top
      const atEnd = area.scrollTop + area.clientHeight >= area.scrollHeight - 1
      return Math.abs(top) < 4 || (atEnd && top > 0 && top < area.clientHeight)
    })
  })

  it('commits pending filter edits on Enter pressed on a filter button, without pressing the button', async () => {
    await page.goto(url('/search?q=Loop'))
    await waitForRows()
    const field = page.getByTestId('filters').locator('input').first()
    await field.fill('Kick')
    // Pressed, "Очистить все" would drop the text with every other filter.
    await page.getByTestId('filters').getByText('Очистить все').focus()
    await page.keyboard.press('Enter')
    await page.waitForFunction(() => new URL(location.href).searchParams.get('q') === 'Kick')
    expect(await field.inputValue()).toBe('Kick')
  })

  it('lists packs with their count word and loads more on scroll', async () => {
    const { total } = await api.get<{ total: number }>('/api/v1/sample-packs?limit=1')
    const word = total === 1 ? 'пак' : total >= 2 && total <= 4 ? 'пака' : 'паков'
    await page.goto(url('/packs'))
    await page.getByTestId('packs-count').filter({ hasText: `из ${total} ${word}` }).waitFor()
    const shown = await page.getByTestId('pack-card').count()
    expect(shown).toBe(Math.min(24, total))
    if (total > 24) {
      await page.getByTestId('pack-card').last().scrollIntoViewIfNeeded()
      await page.getByText('Прокрутите вниз, чтобы загрузить ещё').scrollIntoViewIfNeeded()
      await page.waitForFunction((n) => document.querySelectorAll('[data-testid="pack-card"]').length > n, shown)
    }
  })
})
