import { describe, expect, it } from 'vitest'
import path from 'node:path'
import { useAdminPage } from '../support/admin_session'
import { adminToast } from '../support/admin_toasts'
import { catalogueApi, type ApiSample } from '../support/catalogue'
import { bigCoverPng } from '../support/creator_flow'
import { webpSize } from '../support/pack_folder'
import { artifactsDir } from '../support/paths'
import { waitFor } from '../support/process'

interface Pack {
  id: string
  title: string
  description: string | null
  cover_path?: string | null
  cover_url?: string | null
  moderation_status: string
}

describe('administrators: the pack editor', () => {
  const session = useAdminPage()
  const { web } = session
  const api = () => catalogueApi(web.service.origin, session.admin.access_token)
  const packTitled = async (title: string) =>
    (await api().get<{ items: Pack[] }>(`/api/v1/admin/sample-packs?q=${encodeURIComponent(title)}`)).items.find((p) => p.title === title)
  const packSamples = async (packId: string) => (await api().get<{ items: ApiSample[] }>(`/api/v1/samples?pack_id=${packId}&limit=50`)).items
  const cardOf = (title: string) => session.page.getByTestId('admin-pack-card').filter({ has: session.page.getByTestId('pack-title').getByText(title, { exact: true }) })
  const editor = () => session.page.getByTestId('pack-editor')
  const chipNamed = (name: string) =>
    editor()
      .getByTestId('pack-tag-chip')
      .filter({ hasText: new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) })

  it('creates a published pack with a WebP cover, then edits it keeping that cover', async () => {
    await session.page.goto(`${web.service.origin}/admin/packs`)
    await session.page.getByTestId('admin-pack-card').first().waitFor()

    await session.page.getByTestId('new-pack').click()
    await editor().getByText('Создать новый сэмпл-пак.').waitFor()
    expect(await editor().getByTestId('pack-tags').count()).toBe(0)
    await editor().getByTestId('pack-editor-save').click()
    await adminToast(session.page, 'Title required').waitFor()

    await editor().getByTestId('pack-editor-title').fill('  Ночной дождь  ')
    await editor().getByTestId('pack-editor-description').fill('Пэды, шум и "тёплый" бас')
    await editor().getByTestId('pack-editor-cover-input').setInputFiles({ name: 'rain.png', mimeType: 'image/png', buffer: await bigCoverPng(session.page) })
    await editor().getByText('Новая обложка (preview)').waitFor()
    expect(await editor().getByText('rain.png').count()).toBe(1)
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-pack-editor-new.png') })
    await editor().getByTestId('pack-editor-save').click()
    await adminToast(session.page, 'Pack created').waitFor()
    await editor().waitFor({ state: 'detached' })

    const created = (await packTitled('Ночной дождь'))!
    expect([created.description, created.moderation_status]).toEqual(['Пэды, шум и "тёплый" бас', 'approved'])
    expect(created.cover_path).toBeTruthy()
    const cover = await fetch((await api().get<Pack>(`/api/v1/sample-packs/${created.id}`)).cover_url!)
    expect([cover.headers.get('content-type'), webpSize(Buffer.from(await cover.arrayBuffer()))]).toEqual(['image/webp', { width: 800, height: 600 }])
    // The grid drew the stored cover.
    await cardOf('Ночной дождь').getByTestId('pack-cover').waitFor()
    await expect.poll(() => cardOf('Ночной дождь').getByTestId('pack-cover').evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(800)

    // Editing from the cover's hover buttons: the fields and the stored cover come back.
    await session.page.reload()
    const card = cardOf('Ночной дождь')
    const actions = card.getByTestId('pack-cover-actions')
    await actions.hover()
    await expect.poll(() => actions.evaluate((el) => getComputedStyle(el).opacity)).toBe('1')
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-pack-card-hover.png') })
    await actions.getByRole('button', { name: 'Изменить' }).click()
    await editor().getByText('Изменить данные пака.').waitFor()
    expect(await editor().getByTestId('pack-editor-title').inputValue()).toBe('Ночной дождь')
    expect(await editor().getByTestId('pack-editor-description').inputValue()).toBe('Пэды, шум и "тёплый" бас')
    await editor().getByText('Текущая обложка').waitFor()
    await editor().getByText('Нет тегов').waitFor()
    await editor().getByTestId('pack-editor-title').fill('Ночной дождь II')
    await editor().getByTestId('pack-editor-description').fill('  ')
    await editor().getByTestId('pack-editor-save').click()
    await adminToast(session.page, 'Pack updated').waitFor()
    await cardOf('Ночной дождь II').waitFor()

    await session.page.reload()
    await cardOf('Ночной дождь II').getByTestId('pack-cover').waitFor()
    const edited = (await packTitled('Ночной дождь II'))!
    expect([edited.id, edited.description, edited.cover_path]).toEqual([created.id, null, created.cover_path])
  })

  it("takes a tag off every sample of a demo pack, adds another to all, and a recalculation brings the sound's own tags back", async () => {
    const { items: packs } = await api().get<{ items: Pack[] }>('/api/v1/admin/sample-packs?limit=100')
    let target: { pack: Pack; samples: ApiSample[] } | undefined
    for (const pack of packs) {
      const samples = await packSamples(pack.id)
      if (samples.length > 1 && samples.some((s) => s.sample_type === 'loop')) target = { pack, samples }
      if (target) break
    }
    const { pack, samples } = target!
    const loops = samples.filter((s) => s.sample_type === 'loop').map((s) => s.id)
    const tagsOf = async () => new Map((await packSamples(pack.id)).map((s) => [s.id, s.tags.map((t) => t.name)]))
    expect([...(await tagsOf()).entries()].filter(([id, names]) => loops.includes(id) && names.includes('Loop'))).toHaveLength(loops.length)
    // A tag no sample of the pack has yet.
    const held = new Set(samples.flatMap((s) => s.tags.map((t) => t.name)))
    const { items: vocabulary } = await api().get<{ items: { name: string }[] }>('/api/v1/admin/tags?limit=100')
    const added = vocabulary.map((t) => t.name).find((name) => !held.has(name))!

    await session.page.goto(`${web.service.origin}/admin/packs`)
    await session.page.getByTestId('packs-search').fill(pack.title)
    await cardOf(pack.title).getByTestId('pack-edit').click()
    const chips = editor().getByTestId('pack-tag-chip')
    const loopChip = chipNamed('Loop')
    await loopChip.waitFor()
    expect(await loopChip.getAttribute('title')).toBe('Удалить «Loop» из всех семплов')
    await editor().getByPlaceholder('Фильтр тегов...').fill('zzz')
    await editor().getByText('Нет совпадений').waitFor()
    await editor().getByPlaceholder('Фильтр тегов...').fill('lo')
    expect(await chips.allInnerTexts()).toContain('Loop')
    await editor().getByPlaceholder('Фильтр тегов...').fill('')

    await loopChip.click()
    await adminToast(session.page, 'Тег удалён из пака').waitFor()
    await loopChip.waitFor({ state: 'detached' })
    expect([...(await tagsOf()).values()].filter((names) => names.includes('Loop'))).toEqual([])

    await editor().getByTestId('pack-tag-search').fill(added.toLowerCase())
    await editor().getByTestId('pack-tag-result').filter({ hasText: added }).first().click()
    await adminToast(session.page, `Тег «${added}» добавлен ко всем семплам`).waitFor()
    await chipNamed(added).waitFor()
    expect([...(await tagsOf()).values()].filter((names) => !names.includes(added))).toEqual([])
    await session.page.screenshot({ path: path.join(artifactsDir, 'admin-pack-editor-tags.png') })

    await editor().getByTestId('pack-threshold').fill('0.5')
    await editor().getByText('Баланс точности и охвата').waitFor()
    await editor().getByTestId('pack-recalculate').click()
    await adminToast(session.page, 'Пересчёт поставлен в очередь (порог 0.50)').waitFor()
    // The service's tagger names a loop a loop far above any threshold: every loop gets its tag back.
    await waitFor('the recalculated tags', async () => {
      const now = await tagsOf()
      return loops.every((id) => now.get(id)?.includes('Loop')) ? true : undefined
    }, 60_000, async () => JSON.stringify([...(await tagsOf()).entries()]))

    await session.page.reload()
    await session.page.getByTestId('packs-search').fill(pack.title)
    await cardOf(pack.title).getByTestId('pack-edit').click()
    await loopChip.waitFor()
    await chipNamed(added).waitFor()
    // The threshold stays as it was set while the page lives; a reload starts over.
    expect(await editor().getByTestId('pack-threshold').inputValue()).toBe('0.35')
  })
})
