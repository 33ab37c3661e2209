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
vi.mock('./reencode_as_wav', () => ({ reencodeAsWav: async (file: File) => file }))

const wav = (name: string, frames = 4) => new File([encodeWav16([new Float32Array(frames)], 8000)], name, { type: 'audio/wav' })

// The service answers every step; `failCreate` names files whose sample creation is refused.
function serve({ failCreate = [] as string[], putStatus = 200, root = '/api/v1/me/samples' } = {}) {
  let n = 0
  api.POST.mockImplementation(async (path: string, init?: { body?: { title?: string } }) => {
    if (path === `${root}/upload-url`) return { data: { upload_url: `http://store/${++n}`, object_key: `k${n}` } }
    if (path === root) {
      const title = init?.body?.title ?? ''
      return failCreate.includes(title) ? { error: { detail: `нельзя: ${title}` } } : { data: { id: `s-${title}` } }
    }
    return { data: {} }
  })
  put.mockResolvedValue(putStatus)
}

beforeEach(() => vi.clearAllMocks())

describe('useUploadList for authors', () => {
  it('screens, skips a file already listed by name and size, and keeps order and refusals', async () => {
    const list = useUploadList('creator')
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
    const list = useUploadList('creator')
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
    const list = useUploadList('creator')
    await list.addFiles([wav('one.wav')])
    await list.run('p1')
    expect([list.entries.value[0].status, list.entries.value[0].message]).toEqual(['error', message])
  })

  it('retries a failed entry alone, leaving the finished ones untouched', async () => {
    serve({ failCreate: ['bad'] })
    const list = useUploadList('creator')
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
    const list = useUploadList('creator')
    await list.addFiles([wav('one.wav')])
    await list.run(null)
    expect([list.started.value, list.entries.value[0].status]).toEqual([false, 'queued'])
    await list.run('p1')
    await list.addFiles([wav('two.wav')])
    expect(list.entries.value.map((e) => e.status)).toEqual(['done', 'queued'])
    expect(list.allFinished.value).toBe(false)
  })
})

describe('useUploadList for administrators', () => {
  it.each([
    ['creator', 1],
    ['admin', 4],
  ] as const)('a %s run keeps at most %i uploads in flight and takes every entry once', async (variant, most) => {
    serve({ root: variant === 'admin' ? '/api/v1/admin/samples' : '/api/v1/me/samples' })
    const list = useUploadList(variant)
    const inFlight: number[] = []
    // Each storage upload notes how many entries are uploading, then finishes after an uneven number of turns.
    put.mockImplementation(async (url: string) => {
      inFlight.push(list.entries.value.filter((e) => e.status === 'uploading').length)
      for (let turn = 0; turn < Number(url.split('/').pop()) % 3; turn++) await Promise.resolve()
      return 200
    })
    await list.addFiles(Array.from({ length: 10 }, (_, i) => wav(`Loop ${i}.wav`)))
    await list.run('p1')
    expect(Math.max(...inFlight)).toBe(most)
    expect(list.entries.value.map((e) => e.status)).toEqual(Array(10).fill('done'))
    const titles = api.POST.mock.calls.filter(([path]) => path.endsWith('/samples') && !path.includes('{pack_id}')).map(([, i]) => i.body.title)
    expect(titles.sort()).toEqual(Array.from({ length: 10 }, (_, i) => `Loop_${i}`))
  })

  it('lists a failed entry with its reason while the other uploads go on, through the administrators\' endpoints', async () => {
    serve({ root: '/api/v1/admin/samples', failCreate: ['Snare'] })
    const list = useUploadList('admin')
    await list.addFiles([wav('Kick 01.wav'), wav('Snare.wav'), wav('Pad Loop.wav'), wav('Hat.wav'), wav('Bass.wav')])
    await list.run('p9')
    expect(list.entries.value.map((e) => [e.file.name, e.status, e.message])).toEqual([
      ['Kick 01.wav', 'done', 'Загружен'],
      ['Snare.wav', 'error', 'нельзя: Snare'],
      ['Pad Loop.wav', 'done', 'Загружен'],
      ['Hat.wav', 'done', 'Загружен'],
      ['Bass.wav', 'done', 'Загружен'],
    ])
    const body = api.POST.mock.calls.find(([path, init]) => path === '/api/v1/admin/samples' && init.body.title === 'Kick_01')![1].body
    expect(body).toEqual({
      title: 'Kick_01',
      file_path: expect.stringMatching(/^k\d+$/),
      sample_type: 'one_shot',
      detect_key: true,
      tag_with_lite_tagger: true,
      lite_tag_pack_id: 'p9',
      lite_tag_global_thresh: 0.45,
    })
    expect(api.POST).toHaveBeenCalledWith('/api/v1/admin/sample-packs/{pack_id}/samples', {
      params: { path: { pack_id: 'p9' } },
      body: { sample_ids: ['s-Kick_01'] },
    })
    expect(api.POST.mock.calls.some(([path]) => path.startsWith('/api/v1/me/'))).toBe(false)
    expect([list.doneCount.value, list.percent.value, list.allFinished.value]).toEqual([4, 80, true])
  })

  it('names the administrators\' upload address failure', async () => {
    api.POST.mockResolvedValue({ error: { detail: 'x' } })
    const list = useUploadList('admin')
    await list.addFiles([wav('one.wav')])
    await list.run('p1')
    expect([list.entries.value[0].status, list.entries.value[0].message]).toEqual(['error', 'Ошибка получения URL загрузки'])
  })
})
