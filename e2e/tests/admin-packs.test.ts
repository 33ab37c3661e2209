import { describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { useAdminPage } from '../support/admin_session'
import { adminToast } from '../support/admin_toasts'
import { artifactsDir } from '../support/paths'

interface Pack {
  id: string
  title: string
  created_by: string | null
  created_at: string
  creator?: { username?: string } | null
}
interface User {
  id: string
  username: string
  email: string
}

describe('administrators: packs', () => {
  const session = useAdminPage()
  const { web } = session

  const call = async <T>(method: string, route: string, body?: unknown): Promise<T> => {
    const res = await fetch(`${web.service.origin}${route}`, {
      method,
      headers: { Authorization: `Bearer ${session.admin.access_token}`, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    if (!res.ok) throw new Error(`${method} ${route}: ${res.status} ${await res.text()}`)
    return (await res.json()) as T
  }
  const allPacks = async () => (await call<{ items: Pack[] }>('GET', '/api/v1/admin/sample-packs?limit=100')).items
  const user = async (role: string) =>
    (await call<{ items: User[] }>('GET', `/api/v1/admin/users?q=${role}%40vantix.local`)).items.find((u) => u.email === `${role}@vantix.local`)!

  it('exports every pack as CSV bytes a spreadsheet reads: BOM, quoted fields, CR LF', async () => {
    const tricky = await call<Pack>('POST', '/api/v1/admin/sample-packs', {
      title: 'Пак "Тьма"',
      description: 'басы, пэды\nи шум',
      create_as_draft: false,
    })
    await session.page.goto(`${web.service.origin}/admin/packs`)
    await session.page.getByTestId('admin-pack-card').first().waitFor()
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-packs.png') })

    const [download] = await Promise.all([session.page.waitForEvent('download'), session.page.getByTestId('export-csv').click()])
    expect(download.suggestedFilename()).toBe(`packs-${new Date().toISOString().slice(0, 10)}.csv`)
    const bytes = fs.readFileSync((await download.path())!)
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf])
    const text = bytes.subarray(3).toString('utf8')
    const packs = await allPacks()
    expect(text.startsWith('id,title,description,created_at,creator\r\n')).toBe(true)
    expect(text.endsWith('\r\n')).toBe(false)
    const creator = tricky.creator?.username || tricky.created_by
    expect(text).toContain(`\r\n${tricky.id},"Пак ""Тьма""","басы, пэды\nи шум",${tricky.created_at},${creator}`)
    // One line per pack: the line break inside the quoted description is a bare LF, not a CR LF.
    expect(text.split('\r\n')).toHaveLength(packs.length + 1)
    await adminToast(session.page, `Выгружено ${packs.length} паков`).waitFor()
  })

  it('redistributes one user\'s packs between two others and stops midway', async () => {
    const [artist, moderator, plain] = await Promise.all([user('artist'), user('moderator'), user('user')])
    const before = (await allPacks()).filter((p) => p.created_by === artist.id)
    expect(before.length).toBeGreaterThan(3)

    // The second move waits until "Остановить" is pressed: the stop then lands between two packs.
    let moves = 0
    let releaseSecond: () => void = () => {}
    const secondHeld = new Promise<void>((resolve) => (releaseSecond = resolve))
    await session.page.route('**/api/v1/admin/sample-packs/*/author', async (route) => {
      if (++moves === 2) await secondHeld
      await route.continue()
    })

    await session.page.goto(`${web.service.origin}/admin/packs`)
    await session.page.getByTestId('admin-pack-card').first().waitFor()
    await session.page.getByTestId('open-redistribute').click()
    const dialog = session.page.getByTestId('redistribute-dialog')
    const pickUser = async (field: string, email: string) => {
      await dialog.getByPlaceholder(field).fill(email)
      await dialog.getByTestId('user-result').filter({ hasText: email }).click()
    }
    await pickUser('Найти пользователя...', 'artist@vantix.local')
    await dialog.getByTestId('same-as-sources').uncheck()
    // One recipient is not enough.
    await pickUser('Найти получателя...', 'moderator@vantix.local')
    expect(await dialog.getByTestId('redistribute-run').isDisabled()).toBe(true)
    await pickUser('Найти получателя...', 'user@vantix.local')

    await dialog.getByTestId('preview-count').click()
    await dialog.getByText(`Всего паков у источников: ${before.length}`).waitFor()

    await dialog.getByTestId('redistribute-run').click()
    await dialog.getByText(`1 / ${before.length} паков...`).waitFor()
    await dialog.getByTestId('redistribute-stop').click()
    releaseSecond()
    await adminToast(session.page, `Остановлено: 2/${before.length}`).waitFor()
    expect(await dialog.getByTestId('redistribute-result').textContent()).toContain('Результат: 2 ок · 0 ошибок')
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-packs-redistributed.png') })

    const after = await allPacks()
    const owners = new Map(after.map((p) => [p.id, p.created_by]))
    const moved = before.filter((p) => owners.get(p.id) !== artist.id)
    expect(moved).toHaveLength(2)
    // Dealt in turn: one to each recipient.
    expect(new Set(moved.map((p) => owners.get(p.id)))).toEqual(new Set([moderator.id, plain.id]))
  })
  it('gives a pack to another author through the picker, and only once a user is picked', async () => {
    const moderator = await user('moderator')
    await session.page.goto(`${web.service.origin}/admin/packs`)
    const card = session.page.getByTestId('admin-pack-card').first()
    const title = (await card.getByTestId('pack-title').textContent())!
    await card.getByTestId('pack-author').click()
    const picker = session.page.getByTestId('author-picker')
    await picker.getByPlaceholder('Поиск по имени или email...').fill('nobody-here')
    await picker.getByText('Никого не найдено').waitFor()
    await picker.getByPlaceholder('Поиск по имени или email...').fill('moderator@')
    expect(await picker.getByTestId('author-save').isDisabled()).toBe(true)
    await picker.getByTestId('user-result').filter({ hasText: 'moderator@vantix.local' }).click()
    expect(await picker.getByTestId('picked-user').textContent()).toContain('moderator — moderator@vantix.local')
    await picker.getByTestId('author-save').click()
    await adminToast(session.page, 'Автор пака обновлён').waitFor()
    await picker.waitFor({ state: 'detached' })
    const pack = (await allPacks()).find((p) => p.title === title)!
    expect(pack.created_by).toBe(moderator.id)
    await session.page.reload()
    const moved = session.page.getByTestId('admin-pack-card').filter({ hasText: title })
    expect(await moved.getByTestId('pack-owner').textContent()).toBe('владелец: moderator')
  })
})
