import { beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { sampleRecord } from '@/stores/catalog_records'
import type { Tag } from '@/stores/catalog_types'
import { useSampleEditor } from './useSampleEditor'

const api = vi.hoisted(() => ({ POST: vi.fn(), PATCH: vi.fn() }))
const put = vi.hoisted(() => vi.fn())
vi.mock('@/api', async (actual) => ({ ...(await actual<typeof import('@/api')>()), apiClient: api }))
vi.mock('@/api/presigned_upload', () => ({ putToUploadUrlStatus: put }))

const toasts = () => useAdminToast().toasts.value.map((t) => `${t.type}: ${t.message}`)
const wav = new File([new Uint8Array([1, 2, 3])], 'kick.wav', { type: 'audio/wav' })
const address = { data: { upload_url: 'https://store.test/put?sig=1', object_key: 'uploads/admin/k.wav' } }

function editorWithTags(tags: Tag[] = []) {
  const reload = vi.fn()
  const editor = useSampleEditor(ref(tags), reload)
  return { editor, reload }
}

describe('useSampleEditor', () => {
  beforeEach(() => {
    useAdminToast().toasts.value = []
    api.POST.mockReset()
    api.PATCH.mockReset()
    put.mockReset()
  })

  it.each([
    ['a blank title', { title: '  ' }, 'err: Title required'],
    ['a new sample without a file', { title: 'Kick' }, 'err: Select audio file'],
  ])('stops at %s before any call', async (_, fields, shown) => {
    const { editor } = editorWithTags()
    editor.openNew()
    Object.assign(editor.form.value, fields)
    await editor.save()
    expect(toasts()).toEqual([shown])
    expect([api.POST.mock.calls.length, api.PATCH.mock.calls.length, editor.open.value]).toEqual([0, 0, true])
  })

  it('creates a sample: address, upload with the file\'s own type, then the record naming the object', async () => {
    api.POST.mockResolvedValueOnce(address).mockResolvedValueOnce({ data: { id: 'new' } })
    put.mockResolvedValue(200)
    const { editor, reload } = editorWithTags()
    editor.openNew()
    Object.assign(editor.form.value, { title: ' Kick ', file: wav })
    await editor.save()
    expect(put).toHaveBeenCalledWith('https://store.test/put?sig=1', wav, 'audio/wav')
    expect(api.POST.mock.calls[1]).toEqual(['/api/v1/admin/samples', { body: expect.objectContaining({ title: 'Kick', file_path: 'uploads/admin/k.wav', tag_ids: null }) }])
    expect(toasts()).toEqual(['ok: Sample created'])
    expect([editor.open.value, reload.mock.calls.length]).toEqual([false, 1])
  })

  it.each<[string, () => void, string]>([
    ['no upload address', () => api.POST.mockResolvedValueOnce({ error: { detail: 'x' } }), 'err: Error: Upload URL failed'],
    ['a refused upload', () => (api.POST.mockResolvedValueOnce(address), put.mockResolvedValue(403)), 'err: Error: S3 upload failed'],
    ['a transport failure', () => (api.POST.mockResolvedValueOnce(address), put.mockRejectedValue(new TypeError('Failed to fetch'))), 'err: Error: Failed to fetch'],
    [
      'a refused record',
      () => (api.POST.mockResolvedValueOnce(address).mockResolvedValueOnce({ error: { detail: 'Upload not found' } }), put.mockResolvedValue(200)),
      'err: Error: Upload not found',
    ],
  ])('keeps the dialog open after %s', async (_, arrange, shown) => {
    arrange()
    const { editor, reload } = editorWithTags()
    editor.openNew()
    Object.assign(editor.form.value, { title: 'Kick', file: wav })
    await editor.save()
    expect(toasts()).toEqual([shown])
    expect([editor.open.value, reload.mock.calls.length, editor.saving.value]).toEqual([true, 0, false])
  })

  it('updates a sample with the edited fields and shows the server\'s reason when refused', async () => {
    const { editor, reload } = editorWithTags()
    editor.openFor(sampleRecord({ id: 's1', title: 'Old', sample_type: 'loop', bpm: 90, key: 'Am', tags: [{ id: 4, name: 'dark', category: 'mood' }] }))
    Object.assign(editor.form.value, { title: 'New', bpm: '' })
    api.PATCH.mockResolvedValueOnce({ error: { detail: 'Invalid key' } })
    await editor.save()
    expect(toasts()).toEqual(['err: Invalid key'])
    expect(editor.open.value).toBe(true)

    api.PATCH.mockResolvedValueOnce({ data: { id: 's1' } })
    await editor.save()
    expect(api.PATCH).toHaveBeenLastCalledWith('/api/v1/admin/samples/{sample_id}', {
      params: { path: { sample_id: 's1' } },
      body: { title: 'New', description: null, sample_type: 'loop', tag_ids: [4], bpm: null, key: 'Am' },
    })
    expect(toasts()).toEqual(['err: Invalid key', 'ok: Sample updated'])
    expect([editor.open.value, reload.mock.calls.length]).toEqual([false, 1])
  })

  it('puts a created tag first, selects it and clears the text; a refusal changes nothing', async () => {
    const all = ref<Tag[]>([{ id: 1, name: 'Trap', category: 'genre' }])
    const editor = useSampleEditor(all, () => {})
    editor.openNew()
    Object.assign(editor.form.value, { tagText: '  Lo-fi ', newTagCategory: 'mood' })
    api.POST.mockResolvedValueOnce({ data: { id: 7, name: 'Lo-fi', category: 'mood' } })
    await editor.createTag()
    expect(api.POST).toHaveBeenCalledWith('/api/v1/admin/tags', { body: { name: 'Lo-fi', category: 'mood' } })
    expect([all.value.map((t) => t.id), editor.form.value.tagIds, editor.form.value.tagText, toasts()]).toEqual([[7, 1], [7], '', ['ok: Tag created']])

    editor.form.value.tagText = 'trap2'
    api.POST.mockResolvedValueOnce({ error: { detail: 'Tag already exists' } })
    await editor.createTag()
    expect([all.value.length, editor.form.value.tagIds, editor.form.value.tagText, toasts()[1]]).toEqual([2, [7], 'trap2', 'err: Tag already exists'])
  })
})
