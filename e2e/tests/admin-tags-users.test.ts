import { describe, expect, it } from 'vitest'
import path from 'node:path'
import { useAdminPage } from '../support/admin_session'
import { catalogueApi } from '../support/catalogue'
import { demoTokens } from '../support/demo_session'
import { adminToast } from '../support/admin_toasts'
import { artifactsDir } from '../support/paths'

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
  const session = useAdminPage()
  const { web } = session
  const api = () => catalogueApi(web.service.origin, session.admin.access_token)
  const findTags = (q: string) => api().get<TagStatisticsPage>(`/api/v1/admin/tags/statistics?q=${encodeURIComponent(q)}`)

  it('creates, renames, deletes and restores a tag, each visible after a reload', async () => {
    const statistics: URL[] = []
    session.page.on('request', (r) => {
      if (r.url().includes('/api/v1/admin/tags/statistics')) statistics.push(new URL(r.url()))
    })
    await session.page.goto(`${web.service.origin}/admin/tags`)
    await session.page.getByTestId('tag-row').first().waitFor()
    const { total } = await api().get<TagStatisticsPage>('/api/v1/admin/tags/statistics')
    expect(await session.page.getByTestId('tags-total').textContent()).toMatch(new RegExp(`^${total.toLocaleString('en-US')} тег(а|ов)?$`))
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-tags.png') })

    // A blank name keeps the dialog open.
    await session.page.getByTestId('new-tag').click()
    await session.page.getByTestId('tag-name').fill('   ')
    await session.page.getByTestId('tag-save').click()
    await adminToast(session.page, 'Укажите название').waitFor()
    expect(await session.page.getByTestId('tag-dialog').isVisible()).toBe(true)
    await session.page.getByTestId('tag-name').fill('  E2E Текстура ')
    await session.page.getByRole('radio', { name: 'Настроение' }).click()
    await session.page.getByTestId('tag-name').press('Enter')
    await adminToast(session.page, 'Тег создан').waitFor()
    await session.page.getByTestId('tag-dialog').waitFor({ state: 'detached' })
    expect((await findTags('E2E')).items).toMatchObject([{ name: 'E2E Текстура', category: 'mood' }])

    // The search narrows the table to the one tag once its answer is in.
    const searchE2E = async () => {
      await session.page.getByTestId('tags-search').fill('E2E')
      await expect.poll(() => session.page.getByTestId('tag-row').count()).toBe(1)
    }
    await searchE2E()
    const row = session.page.getByTestId('tag-row').filter({ hasText: 'E2E Текстура' })
    expect(await row.getByTestId('tag-category').textContent()).toContain('Настроение')
    expect(await row.getByTestId('tag-pending').textContent()).toContain('—')

    await row.getByTestId('tag-edit').click()
    expect(await session.page.getByTestId('tag-name').inputValue()).toBe('E2E Текстура')
    await session.page.getByTestId('tag-name').fill('E2E Фактура')
    await session.page.getByRole('radio', { name: 'Характер' }).click()
    await session.page.getByTestId('tag-save').click()
    await adminToast(session.page, 'Тег обновлён').waitFor()
    const renamed = session.page.getByTestId('tag-row').filter({ hasText: 'E2E Фактура' })
    expect(await renamed.getByTestId('tag-category').textContent()).toContain('Характер')
    await session.page.reload()
    await searchE2E()
    await renamed.waitFor()

    session.page.once('dialog', (dialog) => {
      expect(dialog.message()).toBe('Удалить тег «E2E Фактура»?')
      void dialog.accept()
    })
    await renamed.getByTestId('tag-delete').click()
    await adminToast(session.page, 'Тег удалён').waitFor()
    await renamed.waitFor({ state: 'detached' })
    expect(await session.page.getByTestId('tags-total').textContent()).toBe('0 тегов')
    expect(await session.page.getByTestId('tags-span').textContent()).toBe('1–0 из 0')
    expect(await session.page.getByTestId('tags-prev').isDisabled()).toBe(true)
    expect(await session.page.getByTestId('tags-next').isDisabled()).toBe(true)
    expect((await findTags('E2E')).items).toEqual([])

    await session.page.getByTestId('restore-tags').click()
    await adminToast(session.page, 'Теги восстановлены').waitFor()
    await renamed.waitFor()
    await session.page.reload()
    await searchE2E()
    await renamed.waitFor()

    // "Неиспользуемые" asks for tags no public sample carries, and off again for all.
    const asked = statistics.length
    await session.page.getByTestId('tags-unused').click()
    await expect.poll(() => statistics.slice(asked).at(-1)?.searchParams.get('max_approved')).toBe('0')
    const unusedAsked = statistics.length
    await session.page.getByTestId('tags-unused').click()
    await expect.poll(() => statistics.length).toBeGreaterThan(unusedAsked)
    expect(statistics.at(-1)!.searchParams.has('max_approved')).toBe(false)
  })

  it('changes a role and bans a user, whose session ends at once', async () => {
    const user = await demoTokens(web.service.origin, 'user')
    const userApi = (token: string) => fetch(`${web.service.origin}/api/v1/users/me`, { headers: { Authorization: `Bearer ${token}` } })
    expect((await userApi(user.access_token)).status).toBe(200)

    await session.page.goto(`${web.service.origin}/admin/users`)
    const row = session.page.getByTestId('user-row-user@vantix.local')
    await row.waitFor()
    const { total } = await api().get<{ total: number }>('/api/v1/admin/users')
    expect(await session.page.getByTestId('users-total').textContent()).toMatch(new RegExp(`^${total} пользовател\\S+ зарегистрировано$`))
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-users.png') })

    await row.getByTestId('user-role-select').selectOption('artist')
    await adminToast(session.page, 'Роль обновлена').waitFor()
    expect(await row.getByTestId('user-role').textContent()).toContain('Artist')

    await row.getByRole('button', { name: 'Забанить' }).click()
    await adminToast(session.page, 'User banned').waitFor()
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
    await session.page.reload()
    await row.getByText('ЗАБАНЕН').waitFor()
    expect(await row.getByTestId('user-role').textContent()).toContain('Artist')
    await row.getByRole('button', { name: 'Разбанить' }).click()
    await adminToast(session.page, 'User unbanned').waitFor()
    await row.getByText('АКТИВЕН').waitFor()
    expect((await userApi((await demoTokens(web.service.origin, 'user')).access_token)).status).toBe(200)
  })
})
