import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import path from 'node:path'
import type { BrowserContext, Page } from 'playwright-core'
import { catalogueApi } from '../support/catalogue'
import { adminToast } from '../support/admin_toasts'
import { demoTokens, type TokenPair } from '../support/demo_session'
import { artifactsDir } from '../support/paths'
import { openSignedIn, useServiceAndBrowser } from '../support/web_session'

interface TagStatisticsPage {
  items: { id: number; name: string; category: string }[]
  total: number
}
interface User {
  id: string
  email: string
  role: string
  is_active: boolean
}

describe('administrators: tags and users', () => {
  const web = useServiceAndBrowser()
  let admin: TokenPair
  let context: BrowserContext
  let page: Page
  beforeEach(async () => {
    admin = await demoTokens(web.service.origin, 'admin')
    ;({ context, page } = await openSignedIn(web.browser, admin))
  })
  afterEach(async () => context.close())
  const api = () => catalogueApi(web.service.origin, admin.access_token)
  const findTags = (q: string) => api().get<TagStatisticsPage>(`/api/v1/admin/tags/statistics?q=${encodeURIComponent(q)}`)

  it('creates, renames, deletes and restores a tag, each visible after a reload', async () => {
    const statistics: URL[] = []
    page.on('request', (r) => {
      if (r.url().includes('/api/v1/admin/tags/statistics')) statistics.push(new URL(r.url()))
    })
    await page.goto(`${web.service.origin}/admin/tags`)
    await page.getByTestId('tag-row').first().waitFor()
    const { total } = await api().get<TagStatisticsPage>('/api/v1/admin/tags/statistics')
    expect(await page.getByTestId('tags-total').textContent()).toMatch(new RegExp(`^${total.toLocaleString('en-US')} тег(а|ов)?$`))
    await page.mouse.move(0, 0)
    await page.screenshot({ path: path.join(artifactsDir, 'admin-tags.png') })

    // A blank name keeps the dialog open.
    await page.getByTestId('new-tag').click()
    await page.getByTestId('tag-name').fill('   ')
    await page.getByTestId('tag-save').click()
    await adminToast(page, 'Укажите название').waitFor()
    expect(await page.getByTestId('tag-dialog').isVisible()).toBe(true)
    await page.getByTestId('tag-name').fill('  E2E Текстура ')
    await page.getByRole('radio', { name: 'Настроение' }).click()
    await page.getByTestId('tag-name').press('Enter')
    await adminToast(page, 'Тег создан').waitFor()
    await page.getByTestId('tag-dialog').waitFor({ state: 'detached' })
    expect((await findTags('E2E')).items).toMatchObject([{ name: 'E2E Текстура', category: 'mood' }])

    // The search narrows the table to the one tag once its answer is in.
    const searchE2E = async () => {
      await page.getByTestId('tags-search').fill('E2E')
      await expect.poll(() => page.getByTestId('tag-row').count()).toBe(1)
    }
    await searchE2E()
    const row = page.getByTestId('tag-row').filter({ hasText: 'E2E Текстура' })
    expect(await row.getByTestId('tag-category').textContent()).toContain('Настроение')
    expect(await row.getByTestId('tag-pending').textContent()).toContain('—')

    await row.getByTestId('tag-edit').click()
    expect(await page.getByTestId('tag-name').inputValue()).toBe('E2E Текстура')
    await page.getByTestId('tag-name').fill('E2E Фактура')
    await page.getByRole('radio', { name: 'Характер' }).click()
    await page.getByTestId('tag-save').click()
    await adminToast(page, 'Тег обновлён').waitFor()
    const renamed = page.getByTestId('tag-row').filter({ hasText: 'E2E Фактура' })
    expect(await renamed.getByTestId('tag-category').textContent()).toContain('Характер')
    await page.reload()
    await searchE2E()
    await renamed.waitFor()

    page.once('dialog', (dialog) => {
      expect(dialog.message()).toBe('Удалить тег «E2E Фактура»?')
      void dialog.accept()
    })
    await renamed.getByTestId('tag-delete').click()
    await adminToast(page, 'Тег удалён').waitFor()
    await renamed.waitFor({ state: 'detached' })
    expect(await page.getByTestId('tags-total').textContent()).toBe('0 тегов')
    expect(await page.getByTestId('tags-span').textContent()).toBe('1–0 из 0')
    expect(await page.getByTestId('tags-prev').isDisabled()).toBe(true)
    expect(await page.getByTestId('tags-next').isDisabled()).toBe(true)
    expect((await findTags('E2E')).items).toEqual([])

    await page.getByTestId('restore-tags').click()
    await adminToast(page, 'Теги восстановлены').waitFor()
    await renamed.waitFor()
    await page.reload()
    await searchE2E()
    await renamed.waitFor()

    // "Неиспользуемые" asks for tags no public sample carries, and off again for all.
    const asked = statistics.length
    await page.getByTestId('tags-unused').click()
    await expect.poll(() => statistics.slice(asked).at(-1)?.searchParams.get('max_approved')).toBe('0')
    const unusedAsked = statistics.length
    await page.getByTestId('tags-unused').click()
    await expect.poll(() => statistics.length).toBeGreaterThan(unusedAsked)
    expect(statistics.at(-1)!.searchParams.has('max_approved')).toBe(false)
  })

  it('changes a role and bans a user, whose session ends at once', async () => {
    const user = await demoTokens(web.service.origin, 'user')
    const userApi = (token: string) => fetch(`${web.service.origin}/api/v1/users/me`, { headers: { Authorization: `Bearer ${token}` } })
    expect((await userApi(user.access_token)).status).toBe(200)

    await page.goto(`${web.service.origin}/admin/users`)
    const row = page.getByTestId('user-row-user@vantix.local')
    await row.waitFor()
    const { total } = await api().get<{ total: number }>('/api/v1/admin/users')
    expect(await page.getByTestId('users-total').textContent()).toMatch(new RegExp(`^${total} пользовател\\S+ зарегистрировано$`))
    await page.mouse.move(0, 0)
    await page.screenshot({ path: path.join(artifactsDir, 'admin-users.png') })

    await row.getByTestId('user-role-select').selectOption('artist')
    await adminToast(page, 'Роль обновлена').waitFor()
    expect(await row.getByTestId('user-role').textContent()).toContain('Artist')

    await row.getByRole('button', { name: 'Забанить' }).click()
    await adminToast(page, 'User banned').waitFor()
    await row.getByText('ЗАБАНЕН').waitFor()
    expect((await userApi(user.access_token)).status).toBe(401)
    const refreshed = await fetch(`${web.service.origin}/api/v1/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: user.refresh_token }),
    })
    expect(refreshed.ok).toBe(false)

    const users = await api().get<{ items: User[] }>('/api/v1/admin/users?q=user%40vantix.local')
    expect(users.items.find((u) => u.email === 'user@vantix.local')).toMatchObject({ role: 'artist', is_active: false })

    // After a reload the page shows what the service keeps; unbanning lets the user sign in again.
    await page.reload()
    await row.getByText('ЗАБАНЕН').waitFor()
    expect(await row.getByTestId('user-role').textContent()).toContain('Artist')
    await row.getByRole('button', { name: 'Разбанить' }).click()
    await adminToast(page, 'User unbanned').waitFor()
    await row.getByText('АКТИВЕН').waitFor()
    expect((await userApi((await demoTokens(web.service.origin, 'user')).access_token)).status).toBe(200)
  })
})
