import { beforeEach, describe, expect, it, vi } from 'vitest'
import { encodeWav16 } from '@/pages/upload_pipeline/wav_layout'
import { useUploadList } from './useUploadList'

const api = vi.hoisted(() => ({ POST: vi.fn() }))
const put = vi.hoisted(() => vi.fn())
vi.mock('@/api', () => ({
  apiClient: api,
  errorDetail: (error: { detail?: string } | undefined, fallback: string) => error?.detail || fallback,
}))
vi.mock('@/api/presigned_upload', () => ({ putToUploadUrlStatus: put }))
// Re-encoding is proven in the browser; here every file goes up as picked.
vi.mock('@/pages/upload_pipeline/reencode_as_wav', () => ({ reencodeAsWav: async (file: File) => file }))

const wav = (name: string, frames = 4) => new File([encodeWav16([new Float32Array(frames)], 8000)], name, { type: 'audio/wav' })

// The service answers every step; `failCreate` names files whose sample creation is refused.
function serve({ failCreate = [] as string[], putStatus = 200 } = {}) {
  let n = 0
  api.POST.mockImplementation(async (path: string, init?: { body?: { title?: string } }) => {
    if (path === '/api/v1/me/samples/upload-url') return { data: { upload_url: `http://store/${++n}`, object_key: `k${n}` } }
    if (path === '/api/v1/me/samples') {
      const title = init?.body?.title ?? ''
      return failCreate.includes(title) ? { error: { detail: `нельзя: ${title}` } } : { data: { id: `s-${title}` } }
    }
    return { data: {} }
  })
  put.mockResolvedValue(putStatus)
}

beforeEach(() => vi.clearAllMocks())

describe('useUploadList', () => {
  it('screens, skips a file already listed by name and size, and keeps order and refusals', async () => {
    const list = useUploadList()
    await list.addFiles([wav('a.wav'), new File(['text'], 'notes.txt', { type: 'text/plain' }), wav('b.wav')])
    await list.addFiles([wav('a.wav'), wav('a.wav', 8), wav('c.wav')])
    expect(list.entries.value.map((e) => [e.id, e.file.name, e.file.size])).toEqual([
      [0, 'a.wav', 52],
      [1, 'b.wav', 52],
      [2, 'a.wav', 60],
      [3, 'c.wav', 52],
    ])
    expect(list.refused.value).toEqual([])
  })

  it('uploads one entry at a time and shows each failure with the server text, retried three times', async () => {
    serve({ failCreate: ['bad'] })
    const list = useUploadList()
    await list.addFiles([wav('Kick One.wav'), wav('bad.wav'), wav('Pad Loop.wav')])
    await list.run('p1')
    expect(list.entries.value.map((e) => [e.status, e.message, e.sampleId])).toEqual([
      ['done', 'Загружен', 's-Kick_One'],
      ['error', 'нельзя: bad', null],
      ['done', 'Загружен', 's-Pad_Loop'],
    ])
    const creations = api.POST.mock.calls.filter(([path]) => path === '/api/v1/me/samples').map(([, init]) => init.body)
    expect(creations.filter((b) => b.title === 'bad')).toHaveLength(3)
    expect(creations[0]).toEqual({
      title: 'Kick_One',
      file_path: 'k1',
      sample_type: 'one_shot',
      detect_key: true,
      tag_with_lite_tagger: true,
      lite_tag_pack_id: 'p1',
      lite_tag_global_thresh: 0.35,
    })
    expect(api.POST).toHaveBeenCalledWith('/api/v1/me/packs/{pack_id}/samples', {
      params: { path: { pack_id: 'p1' } },
      body: { sample_ids: ['s-Kick_One'] },
    })
    expect([list.doneCount.value, list.percent.value, list.allFinished.value]).toEqual([2, 67, true])
  })

  it.each([
    ['a refused storage upload', () => serve({ putStatus: 413 }), 'S3: 413'],
    ['no upload address', () => api.POST.mockResolvedValue({ error: { detail: 'x' } }), 'Ошибка получения URL'],
    ['a transport failure', () => api.POST.mockRejectedValue(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('%s fails the entry with its own text', async (_, setUp, message) => {
    setUp()
    const list = useUploadList()
    await list.addFiles([wav('one.wav')])
    await list.run('p1')
    expect([list.entries.value[0].status, list.entries.value[0].message]).toEqual(['error', message])
  })

  it('retries a failed entry alone, leaving the finished ones untouched', async () => {
    serve({ failCreate: ['bad'] })
    const list = useUploadList()
    await list.addFiles([wav('good.wav'), wav('bad.wav')])
    await list.run('p1')
    serve()
    const before = api.POST.mock.calls.length
    await list.retry(1, 'p1')
    expect(list.entries.value.map((e) => e.status)).toEqual(['done', 'done'])
    const titles = api.POST.mock.calls.slice(before).filter(([p]) => p === '/api/v1/me/samples').map(([, i]) => i.body.title)
    expect(titles).toEqual(['bad'])
  })

  it('does not run without a pack, and leaves later additions queued after a run', async () => {
    serve()
    const list = useUploadList()
    await list.addFiles([wav('one.wav')])
    await list.run(null)
    expect([list.started.value, list.entries.value[0].status]).toEqual([false, 'queued'])
    await list.run('p1')
    await list.addFiles([wav('two.wav')])
    expect(list.entries.value.map((e) => e.status)).toEqual(['done', 'queued'])
    expect(list.allFinished.value).toBe(false)
  })
})
