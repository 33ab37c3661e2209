import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { EXTRA_TAGS_KEY, useDownloadStore } from './download'
import type { DownloadItem, NewDownloadItem } from './download_item'
import { FOLDER_KEY, QUEUE_KEY } from './download_storage'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
const shell = vi.hoisted(() => ({
  downloadFile: vi.fn(),
  downloadToTemp: vi.fn(),
  revealInFolder: vi.fn(),
  writeAudioMetadata: vi.fn(),
  pickFolder: vi.fn(),
  mkdir: vi.fn(),
  writeFile: vi.fn(),
  remove: vi.fn(),
}))
vi.mock('@/api/client', () => ({ apiClient: api }))
vi.mock('@/shell/desktop', () => ({ isDesktop: true }))
vi.mock('@/shell/commands', () => ({
  downloadFile: shell.downloadFile,
  downloadToTemp: shell.downloadToTemp,
  revealInFolder: shell.revealInFolder,
  writeAudioMetadata: shell.writeAudioMetadata,
}))
vi.mock('@/shell/dialog', () => ({ pickFolder: shell.pickFolder }))
vi.mock('@/shell/fs', () => ({ mkdir: shell.mkdir, writeFile: shell.writeFile, remove: shell.remove }))

function newItem(sampleId: string, packId = 'p1', packTitle = 'Drums'): NewDownloadItem {
  return { id: `${packId}-${sampleId}`, sampleId, packId, packTitle, title: `Title ${sampleId}`, filename: `${sampleId}.wav` }
}

function stored(sampleId: string, status: DownloadItem['status'], packId = 'p1'): DownloadItem {
  return { ...newItem(sampleId, packId), status, progress: status === 'done' ? 100 : 0, addedAt: 1 }
}

// Each download_file call waits until the test lets it finish.
const pendingSaves = new Map<string, () => void>()
function holdSaves(): void {
  shell.downloadFile.mockImplementation(
    ({ filename, destFolder }: { filename: string; destFolder: string }) =>
      new Promise((resolve) => pendingSaves.set(filename, () => resolve(`${destFolder}/${filename}`))),
  )
}
function finishSave(filename: string): void {
  pendingSaves.get(filename)!()
  pendingSaves.delete(filename)
}
const savesStarted = () => shell.downloadFile.mock.calls.map(([args]) => args.filename as string)

beforeEach(() => {
  setActivePinia(createPinia())
  localStorage.clear()
  localStorage.setItem(FOLDER_KEY, '/music')
  vi.clearAllMocks()
  pendingSaves.clear()
  api.GET.mockImplementation(async (_path: string, { params }: { params: { path: { sample_id: string } } }) => ({
    data: { download_url: `http://files/${params.path.sample_id}` },
  }))
  shell.downloadFile.mockImplementation(async ({ filename, destFolder }) => `${destFolder}/${filename}`)
  shell.writeAudioMetadata.mockResolvedValue(null)
  shell.mkdir.mockResolvedValue(undefined)
  shell.writeFile.mockResolvedValue(undefined)
})

async function settled(store: ReturnType<typeof useDownloadStore>): Promise<void> {
  await vi.waitFor(() => expect(store.activeCount).toBe(0))
}

describe('enqueue', () => {
  it('ignores a sample already waiting and adds a new item after it finished', async () => {
    holdSaves()
    const store = useDownloadStore()
    store.enqueue(newItem('s1'))
    store.enqueue(newItem('s1'))
    expect(store.queue).toHaveLength(1)
    await vi.waitFor(() => expect(savesStarted()).toEqual(['s1.wav']))
    store.enqueue(newItem('s1'))
    expect(store.queue).toHaveLength(1)

    finishSave('s1.wav')
    await settled(store)
    store.enqueue(newItem('s1'))
    expect(store.queue.map((item) => item.status)).toEqual(['queued', 'done'])
  })

  it('runs batches of three, newest first, and starts the next only after the whole batch', async () => {
    holdSaves()
    const store = useDownloadStore()
    store.enqueueMany(['a', 'b', 'c', 'd', 'e'].map((id) => newItem(id)))
    await vi.waitFor(() => expect(savesStarted().sort()).toEqual(['c.wav', 'd.wav', 'e.wav']))

    finishSave('e.wav')
    finishSave('d.wav')
    store.enqueue(newItem('f'))
    await new Promise((resolve) => setTimeout(resolve, 20))
    expect(savesStarted()).toHaveLength(3)

    finishSave('c.wav')
    await vi.waitFor(() => expect(savesStarted().slice(3).sort()).toEqual(['a.wav', 'b.wav', 'f.wav']))
    ;['f.wav', 'b.wav', 'a.wav'].forEach(finishSave)
    await settled(store)
    expect(store.queue.every((item) => item.status === 'done' && item.progress === 100)).toBe(true)
  })
})

describe('processing an item', () => {
  it('saves into the pack folder, tags the file and remembers the path', async () => {
    const store = useDownloadStore()
    store.enqueue({ ...newItem('s1', 'p1', ' Drums: 808? '), expectedSize: 4, sha256: 'ab'.repeat(32) })
    await settled(store)

    expect(shell.mkdir).toHaveBeenCalledWith('/music/Drums_ 808_', { recursive: true })
    expect(shell.downloadFile).toHaveBeenCalledWith({
      url: 'http://files/s1',
      filename: 's1.wav',
      destFolder: '/music/Drums_ 808_',
      expectedSize: 4,
      sha256: 'ab'.repeat(32),
    })
    expect(shell.writeAudioMetadata).toHaveBeenCalledWith({
      filePath: '/music/Drums_ 808_/s1.wav',
      title: 'Title s1',
      artist: ' Drums: 808? ',
      sampleId: 's1',
    })
    expect(store.queue[0]).toMatchObject({ status: 'done', progress: 100, savedPath: '/music/Drums_ 808_/s1.wav' })
    await vi.waitFor(() => expect(JSON.parse(localStorage.getItem(QUEUE_KEY)!)[0].status).toBe('done'))
  })

  it.each([
    ['the server gives no address', () => api.GET.mockResolvedValue({ error: { detail: 'no' } }), 'Не удалось получить ссылку'],
    ['the folder picker is cancelled', () => (localStorage.removeItem(FOLDER_KEY), shell.pickFolder.mockResolvedValue(null)), 'Папка для скачивания не выбрана'],
    ['the native save fails', () => shell.downloadFile.mockRejectedValue('HTTP 404 Not Found'), 'Ошибка сохранения файла'],
    ['the server cannot be reached', () => api.GET.mockRejectedValue(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('fails the item when %s', async (_case, arrange, error) => {
    arrange()
    const store = useDownloadStore()
    store.enqueue(newItem('s1'))
    await settled(store)
    expect(store.queue[0]).toMatchObject({ status: 'error', error })
  })

  it.each([
    [false, {}],
    [true, { bpm: 128, key: 'Am', genre: 'House' }],
  ])('writes tempo, key and genre only when the switch is %s', async (on, extra) => {
    localStorage.setItem(EXTRA_TAGS_KEY, JSON.stringify(on))
    const store = useDownloadStore()
    store.enqueue({ ...newItem('s1'), bpm: 128, key: 'Am', genre: 'House' })
    await settled(store)
    const args = shell.writeAudioMetadata.mock.calls[0]![0]
    expect(JSON.parse(JSON.stringify(args))).toEqual({
      filePath: '/music/Drums/s1.wav',
      title: 'Title s1',
      artist: 'Drums',
      sampleId: 's1',
      ...extra,
    })
  })

  it('finishes the item when tagging fails', async () => {
    shell.writeAudioMetadata.mockRejectedValue('not a valid RIFF/WAVE file')
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    const store = useDownloadStore()
    store.enqueue(newItem('s1'))
    await settled(store)
    expect(store.queue[0].status).toBe('done')
  })

  it('writes the readme once per pack folder in a run', async () => {
    const store = useDownloadStore()
    store.enqueueMany([newItem('a'), newItem('b'), newItem('c'), newItem('d'), newItem('e', 'p2', 'Keys')])
    await settled(store)
    store.enqueue(newItem('f'))
    await settled(store)

    const paths = shell.writeFile.mock.calls.map(([path]) => path)
    expect(paths.sort()).toEqual(['/music/Drums/readme.txt', '/music/Keys/readme.txt'])
    const drums = shell.writeFile.mock.calls.find(([path]) => path === '/music/Drums/readme.txt')!
    const text = new TextDecoder().decode(drums[1])
    expect(text).toMatch(/^Сэмплы скачаны с VANTIX — .*\nПак: Drums\nДата: \d{4}-\d{2}-\d{2}\n$/)
  })

  it('asks for one folder when a whole batch starts without one', async () => {
    localStorage.removeItem(FOLDER_KEY)
    shell.pickFolder.mockResolvedValue('/chosen')
    const store = useDownloadStore()
    store.enqueueMany([newItem('a'), newItem('b'), newItem('c')])
    await settled(store)
    expect(shell.pickFolder).toHaveBeenCalledTimes(1)
    expect(store.downloadFolder).toBe('/chosen')
    expect(localStorage.getItem(FOLDER_KEY)).toBe('/chosen')
    expect(store.queue.map((item) => item.savedPath)).toEqual(['/chosen/Drums/c.wav', '/chosen/Drums/b.wav', '/chosen/Drums/a.wav'])
  })
})

describe('restart', () => {
  it('puts interrupted items back in line and finishes them at once', async () => {
    localStorage.setItem(QUEUE_KEY, JSON.stringify([stored('a', 'downloading'), stored('b', 'queued'), stored('c', 'done')]))
    const store = useDownloadStore()
    await settled(store)
    expect(savesStarted().sort()).toEqual(['a.wav', 'b.wav'])
    expect(store.queue.map((item) => item.status)).toEqual(['done', 'done', 'done'])
  })

  it.each(['not json', '{"id":1}', 'null'])('starts with an empty queue from the stored value %s', (value) => {
    localStorage.setItem(QUEUE_KEY, value)
    expect(useDownloadStore().queue).toEqual([])
  })
})

describe('stored copy', () => {
  it('is written at most a few times a second however often items change, and at once when the page goes', async () => {
    vi.useFakeTimers()
    try {
      const store = useDownloadStore()
      store.queue.push(stored('a', 'downloading'))
      const writes = vi.spyOn(Storage.prototype, 'setItem')
      const queueWrites = () => writes.mock.calls.filter(([key]) => key === QUEUE_KEY).length
      for (let tick = 1; tick <= 50; tick++) {
        store.queue[0].progress = tick
        await nextTick()
        vi.advanceTimersByTime(10)
      }
      expect(queueWrites()).toBeLessThanOrEqual(3)
      store.queue[0].progress = 77
      await nextTick()
      window.dispatchEvent(new Event('pagehide'))
      expect(JSON.parse(localStorage.getItem(QUEUE_KEY)!)[0].progress).toBe(77)
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('queue operations', () => {
  it('cancels only a queued item, and clearing keeps what is still active', async () => {
    holdSaves()
    const store = useDownloadStore()
    store.enqueueMany(['a', 'b', 'c', 'd'].map((id) => newItem(id)))
    await vi.waitFor(() => expect(savesStarted()).toHaveLength(3))
    store.queue.push(stored('x', 'done'), stored('y', 'error'))

    store.cancelItem('p1-d')
    expect(store.queue.map((item) => item.sampleId)).toContain('d')
    store.cancelItem('p1-a')
    expect(store.queue.map((item) => item.sampleId)).not.toContain('a')

    store.clearAll()
    expect(store.queue.map((item) => item.sampleId)).toEqual(['d', 'c', 'b'])
    ;['d.wav', 'c.wav', 'b.wav'].forEach(finishSave)
    await settled(store)
  })

  it('retries a failed item', async () => {
    api.GET.mockResolvedValueOnce({ error: { detail: 'no' } })
    const store = useDownloadStore()
    store.enqueue(newItem('s1'))
    await settled(store)
    store.retryItem('p1-s1')
    expect(store.queue[0]).toMatchObject({ status: 'queued', progress: 0 })
    expect(store.queue[0].error).toBeUndefined()
    await settled(store)
    expect(store.queue[0].status).toBe('done')
  })

  it.each([
    [[], undefined, 'none'],
    [[], 3, 'none'],
    [['done', 'done'], undefined, 'done'],
    [['done', 'done', 'error'], undefined, 'partial'],
    [['downloading', 'queued'], undefined, 'downloading'],
    [['queued', 'done'], undefined, 'queued'],
    // One sample downloaded from its row must not mark the whole pack as downloaded.
    [['done'], 3, 'partial'],
    [['done', 'done'], 3, 'partial'],
    [['done', 'done', 'done'], 3, 'done'],
    [['done', 'error'], 3, 'partial'],
    [['done', 'downloading'], 3, 'downloading'],
    [['done', 'queued'], 3, 'queued'],
  ] as const)('gives the pack status of %j with %s samples as %s', (statuses, sampleCount, expected) => {
    localStorage.setItem(QUEUE_KEY, '[]')
    const store = useDownloadStore()
    store.queue = [
      ...statuses.map((status, i) => stored(`s${i}`, status)),
      stored('other', 'downloading', 'p2'),
      stored('done-elsewhere', 'done', 'p2'),
    ]
    expect(store.getPackDownloadStatus('p1', sampleCount)).toBe(expected)
    expect(store.isPackFullyDownloaded('p1', sampleCount)).toBe(expected === 'done')
  })

  it('counts a sample downloaded twice once towards the pack', () => {
    localStorage.setItem(QUEUE_KEY, '[]')
    const store = useDownloadStore()
    store.queue = [stored('a', 'done'), { ...stored('a', 'done'), id: 'p1-a-again' }]
    expect(store.getPackDownloadStatus('p1', 2)).toBe('partial')
  })
})
