import { beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { packRecord } from '@/stores/catalog_records'
import type { Tag } from '@/stores/catalog_types'
import { usePackEditor } from './usePackEditor'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn(), PATCH: vi.fn(), DELETE: vi.fn() }))
const uploadCover = vi.hoisted(() => vi.fn())
vi.mock('@/api', async (real) => ({ ...(await real<typeof import('@/api')>()), apiClient: api }))
vi.mock('@/pages/creator/cover_upload', () => ({ uploadCoverPreferringWebp: uploadCover }))

const pack = (id: string) => packRecord({ id, title: `Pack ${id}` })
const tag = (id: number, name: string): Tag => ({ id, name, category: 'genre' })
const cover = new File(['png'], 'cover.png', { type: 'image/png' })

function editor() {
  const hooks = { saved: vi.fn(), coverStored: vi.fn() }
  return { e: effectScope().run(() => usePackEditor(hooks))!, hooks }
}
const toasts = () => useAdminToast().toasts.value.map((t) => [t.message, t.type])

beforeEach(() => {
  vi.clearAllMocks()
  useAdminToast().toasts.value = []
  api.GET.mockResolvedValue({ data: { items: [] } })
  api.PATCH.mockResolvedValue({ data: {} })
  api.POST.mockResolvedValue({ data: { id: 'new' } })
})

describe('pack editor: saving', () => {
  it('creates a published pack, then stores its cover and names it on the pack', async () => {
    const { e, hooks } = editor()
    e.openNew()
    e.title.value = '  Dark Trap  '
    e.description.value = '   '
    e.chooseCover(cover)
    uploadCover.mockResolvedValueOnce('covers/new.webp')
    await e.save()
    expect(api.POST).toHaveBeenCalledWith('/api/v1/admin/sample-packs', {
      body: { title: 'Dark Trap', description: null, create_as_draft: false },
    })
    expect(uploadCover).toHaveBeenCalledWith('new', cover, 'admin')
    expect(api.PATCH).toHaveBeenCalledWith('/api/v1/admin/sample-packs/{pack_id}', {
      params: { path: { pack_id: 'new' } },
      body: { cover_path: 'covers/new.webp' },
    })
    expect(hooks.coverStored).toHaveBeenCalledWith('new')
    expect([toasts(), e.open.value, hooks.saved.mock.calls.length, e.coverFile.value]).toEqual([[['Pack created', 'ok']], false, 1, null])
  })

  // What the administrator does, what the server answers, what they see, and the calls made (changes, cover uploads).
  it.each([
    ['a blank title is refused before any call', '  ', undefined, [['Title required', 'err']], true, [0, 0]],
    ['a refused change keeps the dialog with the reason', 'New', { error: { detail: 'Too long' } }, [['Too long', 'err']], true, [1, 0]],
    ['a refusal without a reason says Error', 'New', { error: {} }, [['Error', 'err']], true, [1, 0]],
    ['a cover that cannot be stored leaves the saved pack silently', 'New', { data: {} }, [['Pack updated', 'ok']], false, [1, 1]],
  ])('%s', async (_, title, answer, shown, staysOpen, calls) => {
    const { e, hooks } = editor()
    e.openFor(pack('p1'))
    e.title.value = title
    e.chooseCover(cover)
    if (answer) api.PATCH.mockResolvedValueOnce(answer)
    uploadCover.mockResolvedValueOnce(null)
    await e.save()
    expect(toasts()).toEqual(shown)
    expect(e.open.value).toBe(staysOpen)
    expect([api.PATCH.mock.calls.length, uploadCover.mock.calls.length]).toEqual(calls)
    expect(hooks.saved).toHaveBeenCalledTimes(staysOpen ? 0 : 1)
    expect(hooks.coverStored).not.toHaveBeenCalled()
  })
})

describe('pack editor: tags', () => {
  it("shows only the tags of the pack opened last, even when an earlier pack's answer comes later", async () => {
    let answerFirst: (v: unknown) => void = () => {}
    api.GET.mockReturnValueOnce(new Promise((resolve) => (answerFirst = resolve)))
    api.GET.mockResolvedValueOnce({ data: { items: [{ tags: [tag(2, 'Drill')] }] } })
    const { e } = editor()
    e.openFor(pack('first'))
    e.openFor(pack('second'))
    await vi.waitFor(() => expect(e.tags.value.map((t) => t.name)).toEqual(['Drill']))
    answerFirst({ data: { items: [{ tags: [tag(1, 'Trap')] }] } })
    await new Promise((resolve) => setTimeout(resolve))
    expect([e.tags.value.map((t) => t.name), e.tagsLoading.value]).toEqual([['Drill'], false])
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/samples', { params: { query: { pack_id: 'second', limit: 50 } } })
  })

  it('adds a tag once, drops a removed one, and keeps the chips when the server refuses', async () => {
    api.GET.mockResolvedValueOnce({ data: { items: [{ tags: [tag(1, 'Trap')] }] } })
    const { e } = editor()
    e.openFor(pack('p1'))
    await vi.waitFor(() => expect(e.tags.value).toHaveLength(1))
    api.POST.mockResolvedValue({ data: tag(2, 'Dark') })
    await e.addTag(tag(2, 'Dark'))
    await e.addTag(tag(2, 'Dark'))
    expect(e.tags.value.map((t) => t.name)).toEqual(['Trap', 'Dark'])
    api.DELETE.mockResolvedValueOnce({ error: { detail: 'Tag not found' } })
    await e.removeTag(tag(1, 'Trap'))
    api.DELETE.mockResolvedValueOnce({ data: undefined })
    await e.removeTag(tag(2, 'Dark'))
    expect(e.tags.value.map((t) => t.name)).toEqual(['Trap'])
    expect(toasts()).toEqual([
      ['Тег «Dark» добавлен ко всем семплам', 'ok'],
      ['Тег «Dark» добавлен ко всем семплам', 'ok'],
      ['Tag not found', 'err'],
      ['Тег удалён из пака', 'ok'],
    ])
  })

  it('queues a recalculation at the threshold shown, without float noise', async () => {
    const { e } = editor()
    e.openFor(pack('p1'))
    e.threshold.value = 0.1 + 0.05 * 10
    api.POST.mockResolvedValueOnce({ data: {} })
    await e.recalculate()
    expect(api.POST).toHaveBeenCalledWith('/api/v1/admin/sample-packs/{pack_id}/tags/recalculate', {
      params: { path: { pack_id: 'p1' }, query: { global_thresh: 0.6 } },
    })
    expect(toasts()).toEqual([['Пересчёт поставлен в очередь (порог 0.60)', 'ok']])
  })
})
