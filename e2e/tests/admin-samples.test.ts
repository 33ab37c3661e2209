import { describe, expect, it } from 'vitest'
import path from 'node:path'
import { useAdminPage } from '../support/admin_session'
import { adminToast } from '../support/admin_toasts'
import { catalogueApi, type ApiSample } from '../support/catalogue'
import { artifactsDir } from '../support/paths'

interface Tag {
  id: number
  name: string
  category: string
}

describe('administrators: samples', () => {
  const session = useAdminPage()
  const { web } = session
  const api = () => catalogueApi(web.service.origin, session.admin.access_token)
  // The first page as the administrators' list shows it.
  const firstPage = async () => (await api().get<{ items: ApiSample[] }>('/api/v1/samples?page=1&limit=20')).items
  const sample = (id: string) => api().get<ApiSample>(`/api/v1/samples/${id}`)
  const row = (id: string) => session.page.locator(`[data-asset-item][data-sample-id="${id}"]`)
  const savedSample = (id: string, method: string) =>
    session.page.waitForResponse((r) => r.url().endsWith(`/api/v1/admin/samples/${id}`) && r.request().method() === method && r.ok())
  async function open() {
    await session.page.goto(`${web.service.origin}/admin/samples`)
    await session.page.locator('[data-asset-item]').first().waitFor()
  }

  it('edits a row\'s tags in place and the sample\'s metadata in the editor, both kept after a reload', async () => {
    const [target] = await firstPage()
    const tags = (await api().get<{ items: Tag[] }>('/api/v1/admin/tags?limit=100')).items
    const added = tags.find((t) => !target.tags.some((own) => own.id === t.id))!
    await open()
    await session.page.mouse.move(0, 0)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-samples.png') })

    const editor = row(target.id).getByPlaceholder('+ тег...')
    await editor.fill(added.name)
    const stored = savedSample(target.id, 'PATCH')
    await row(target.id).getByRole('button', { name: added.name, exact: true }).click()
    await stored
    const removed = target.tags[0]
    if (removed) {
      const again = savedSample(target.id, 'PATCH')
      await row(target.id).getByRole('button', { name: removed.name, exact: true }).click()
      await again
    }
    const expected = [...target.tags.filter((t) => t.id !== removed?.id).map((t) => t.id), added.id].sort()
    expect((await sample(target.id)).tags.map((t) => t.id).sort()).toEqual(expected)

    await session.page.reload()
    await row(target.id).waitFor()
    const chips = await row(target.id).locator('button[title="Нажмите, чтобы удалить"]').allTextContents()
    expect(chips.map((c) => c.trim())).toContain(added.name)
    if (removed) expect(chips.map((c) => c.trim())).not.toContain(removed.name)

    // The editor opens filled from the sample; an emptied BPM field is stored as no tempo.
    await row(target.id).hover()
    await row(target.id).getByTitle('Редактировать').click()
    const dialog = session.page.getByTestId('sample-editor')
    expect(await dialog.getByTestId('editor-title').inputValue()).toBe(target.title)
    await dialog.getByTestId('editor-bpm').fill('')
    await dialog.getByTestId('editor-key').fill(' F#m ')
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-samples-editor.png') })
    await dialog.getByTestId('editor-save').click()
    await adminToast(session.page, 'Sample updated').waitFor()
    await dialog.waitFor({ state: 'detached' })
    expect(await sample(target.id)).toMatchObject({ bpm: null, key: 'F#m' })
  })

  it('bulk-deletes samples one at a time with progress, and lists the one the server refused with its reason', async () => {
    const chosen = (await firstPage()).slice(2, 6)
    const [vanished] = chosen.slice(-1)
    await open()
    for (const s of chosen) await row(s.id).locator('input[type="checkbox"]').check()
    expect(await session.page.getByTestId('selection-count').textContent()).toBe('4 выбрано')
    // Someone else deletes one of them meanwhile: the run must report it and go on.
    expect(await api().send('DELETE', `/api/v1/admin/samples/${vanished.id}`)).toBe(204)

    // The second deletion waits until the progress of the first has been seen.
    let deletions = 0
    let releaseSecond: () => void = () => {}
    const secondHeld = new Promise<void>((resolve) => (releaseSecond = resolve))
    await session.page.route('**/api/v1/admin/samples/*', async (route) => {
      if (route.request().method() === 'DELETE' && ++deletions === 2) await secondHeld
      await route.continue()
    })
    const asked: string[] = []
    session.page.on('dialog', (dialog) => {
      asked.push(dialog.message())
      void dialog.accept()
    })

    await session.page.getByTestId('bulk-delete').click()
    await session.page.getByTestId('bulk-delete').filter({ hasText: '1/4' }).waitFor()
    expect(asked).toEqual(['Удалить 4 сэмплов?'])
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-samples-bulk-delete.png') })
    releaseSecond()

    await adminToast(session.page, 'Удалено 3 сэмплов').waitFor()
    await adminToast(session.page, 'Не удалось удалить: 1').waitFor()
    const failures = session.page.getByTestId('bulk-failure')
    // Listed under the title its row showed.
    expect(await failures.allTextContents()).toEqual([expect.stringMatching(new RegExp(`${vanished.title.replaceAll('_', ' ')}\\s*— Sample not found`))])
    await session.page.getByTestId('selection-bar').waitFor({ state: 'detached' })
    for (const s of chosen) expect(await api().send('GET', `/api/v1/samples/${s.id}`)).toBe(404)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-samples-bulk-failures.png') })
    for (const s of chosen) await row(s.id).waitFor({ state: 'detached' })
  })

  it('changes the type of the selected samples at once', async () => {
    const list = await firstPage()
    const from = list[0].sample_type
    const chosen = list.filter((s) => s.sample_type === from).slice(0, 2)
    const to = from === 'preset' ? 'one_shot' : 'preset'
    expect(chosen).toHaveLength(2)
    await open()
    for (const s of chosen) await row(s.id).locator('input[type="checkbox"]').check()
    await session.page.getByTestId('bulk-type').click()
    const dialog = session.page.getByTestId('bulk-type-dialog')
    await dialog.getByText('Изменить тип (2 сэмплов)').waitFor()
    await dialog.getByTestId('bulk-type-choice').selectOption(to)
    await dialog.getByTestId('bulk-type-apply').click()
    await adminToast(session.page, 'Обновлено 2 сэмплов').waitFor()
    await dialog.waitFor({ state: 'detached' })
    for (const s of chosen) expect((await sample(s.id)).sample_type).toBe(to)
    expect(await session.page.getByTestId('bulk-failures').count()).toBe(0)
  })
})
