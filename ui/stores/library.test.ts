import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import type { LibraryTrack } from '@/shell/library'
import { LIBRARY_PAGE_SIZE, SCAN_PROGRESS_INTERVAL_MS, useLibraryStore } from './library'

const shell = vi.hoisted(() => ({
  scanLibrary: vi.fn(),
  libraryScanProgress: vi.fn(),
  searchLibrary: vi.fn(),
  isLibraryStale: vi.fn(),
}))
const downloads = vi.hoisted(() => ({ downloadFolder: '/music' as string | null }))
const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/shell/library', () => shell)
vi.mock('@/api', () => ({ apiClient: api }))
vi.mock('./download', () => ({ useDownloadStore: () => downloads }))

function track(title: string): LibraryTrack {
  return {
    path: `/music/Pack/${title}.wav`,
    fileName: `${title}.wav`,
    title,
    pack: 'Pack',
    sampleId: '',
    sampleUrl: '',
    bpm: null,
    key: '',
    genre: '',
    duration: 1,
    format: 'wav',
    size: 10,
    peaks: [],
    cover: '',
  }
}

function deferred<T>() {
  let resolve!: (value: T) => void
  let reject!: (reason: unknown) => void
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)))
  return { promise, resolve, reject }
}

beforeEach(() => {
  setActivePinia(createPinia())
  vi.clearAllMocks()
  vi.useRealTimers()
  downloads.downloadFolder = '/music'
})

describe('useLibraryStore', () => {
  it('searches the download folder with the filters, one page at a time', async () => {
    shell.searchLibrary.mockResolvedValueOnce({ items: [track('a'), track('b')], total: 3 })
    shell.searchLibrary.mockResolvedValueOnce({ items: [track('c')], total: 3 })
    const store = useLibraryStore()
    await store.search({ text: 'kick', bpmMin: 120, key: 'Am' })
    expect(shell.searchLibrary).toHaveBeenLastCalledWith('/music', {
      text: 'kick',
      bpmMin: 120,
      key: 'Am',
      limit: LIBRARY_PAGE_SIZE,
      offset: 0,
    })
    expect(store.hasMore).toBe(true)
    await store.loadMore()
    expect(shell.searchLibrary).toHaveBeenLastCalledWith('/music', expect.objectContaining({ text: 'kick', offset: 2 }))
    expect(store.tracks.map((t) => t.title)).toEqual(['a', 'b', 'c'])
    expect(store.hasMore).toBe(false)
  })

  it('keeps only the answer of the latest search', async () => {
    const slow = deferred<{ items: LibraryTrack[]; total: number }>()
    shell.searchLibrary.mockReturnValueOnce(slow.promise)
    shell.searchLibrary.mockResolvedValueOnce({ items: [track('new')], total: 1 })
    const store = useLibraryStore()
    const first = store.search({ text: 'o' })
    await store.search({ text: 'ne' })
    slow.resolve({ items: [track('old')], total: 1 })
    await first
    expect(store.tracks.map((t) => t.title)).toEqual(['new'])
    expect(store.isLoading).toBe(false)
  })

  it('shows a failed search or scan in Russian and keeps the shell\'s own text for the console', async () => {
    const refusal = new Error('library|search: path outside the file-system scope: /x')
    const cases: { what: string; act: (store: ReturnType<typeof useLibraryStore>) => Promise<void>; error: string }[] = [
      {
        what: 'search refused',
        act: (store) => (shell.searchLibrary.mockRejectedValueOnce(refusal), store.search({})),
        error: 'Не удалось прочитать библиотеку. Попробуйте ещё раз.',
      },
      {
        what: 'scan failed, the search after it answered',
        act: (store) => (shell.scanLibrary.mockRejectedValueOnce(refusal), store.scan()),
        error: 'Не удалось просканировать папку загрузок. Попробуйте ещё раз.',
      },
      {
        what: 'scan and search both failed',
        act: (store) => (shell.scanLibrary.mockRejectedValueOnce(refusal), shell.searchLibrary.mockRejectedValueOnce(refusal), store.scan()),
        error: 'Не удалось прочитать библиотеку. Попробуйте ещё раз.',
      },
    ]
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {})
    for (const c of cases) {
      setActivePinia(createPinia())
      logged.mockClear()
      shell.searchLibrary.mockResolvedValue({ items: [track('a')], total: 1 })
      const store = useLibraryStore()
      await c.act(store)
      expect(store.error, c.what).toBe(c.error)
      expect(logged, c.what).toHaveBeenCalledWith(expect.stringContaining('[library]'), refusal)
    }
    logged.mockRestore()
  })

  it('clears a shown failure once a search succeeds, and asks nothing without a download folder', async () => {
    shell.searchLibrary.mockRejectedValueOnce(new Error('library|search: path outside the file-system scope: /x'))
    const store = useLibraryStore()
    await store.search({})
    expect(store.error).toBe('Не удалось прочитать библиотеку. Попробуйте ещё раз.')
    shell.searchLibrary.mockResolvedValueOnce({ items: [track('a')], total: 1 })
    await store.search({})
    expect(store.error).toBeNull()
    shell.searchLibrary.mockClear()

    downloads.downloadFolder = null
    await store.search({})
    await store.scan()
    expect(shell.searchLibrary).not.toHaveBeenCalled()
    expect(shell.scanLibrary).not.toHaveBeenCalled()
    expect(store.tracks).toEqual([])
  })

  it('reads progress back while a scan runs, then searches again', async () => {
    vi.useFakeTimers()
    const scan = deferred<unknown>()
    shell.scanLibrary.mockReturnValueOnce(scan.promise)
    shell.libraryScanProgress.mockResolvedValue({ done: 40, total: 100, running: true })
    shell.searchLibrary.mockResolvedValue({ items: [track('a')], total: 1 })
    const store = useLibraryStore()
    const done = store.scan()
    expect(store.isScanning).toBe(true)
    await store.scan() // a second scan while one runs starts nothing
    expect(shell.scanLibrary).toHaveBeenCalledTimes(1)

    await vi.advanceTimersByTimeAsync(SCAN_PROGRESS_INTERVAL_MS)
    expect(store.progress).toEqual({ done: 40, total: 100, running: true })

    scan.resolve({ added: 1, updated: 0, removed: 0, renamed: 0, unchanged: 0, skipped: [] })
    await done
    expect(store.isScanning).toBe(false)
    expect(store.progress).toBeNull()
    expect(store.lastScan?.added).toBe(1)
    expect(store.tracks.map((t) => t.title)).toEqual(['a'])
    const polls = shell.libraryScanProgress.mock.calls.length
    await vi.advanceTimersByTimeAsync(SCAN_PROGRESS_INTERVAL_MS * 3)
    expect(shell.libraryScanProgress).toHaveBeenCalledTimes(polls)
  })

  it('scans on a visit only when the folder changed or the check fails', async () => {
    const cases: { what: string; stale: () => Promise<boolean>; scans: boolean }[] = [
      { what: 'unchanged', stale: () => Promise.resolve(false), scans: false },
      { what: 'changed', stale: () => Promise.resolve(true), scans: true },
      { what: 'check failed', stale: () => Promise.reject(new Error('library|stale failed: disk I/O error')), scans: true },
    ]
    for (const c of cases) {
      setActivePinia(createPinia())
      shell.scanLibrary.mockReset().mockResolvedValue({ added: 0, updated: 0, removed: 0, renamed: 0, unchanged: 0, skipped: [] })
      shell.searchLibrary.mockResolvedValue({ items: [], total: 0 })
      shell.isLibraryStale.mockReset().mockImplementation(c.stale)
      await useLibraryStore().scanIfStale()
      expect(shell.isLibraryStale, c.what).toHaveBeenCalledWith('/music')
      expect(shell.scanLibrary.mock.calls.length > 0, c.what).toBe(c.scans)
    }
  })

  it('links rows to the service only when it answers', async () => {
    shell.searchLibrary.mockResolvedValue({ items: [track('a'), { ...track('b'), sampleId: 's-7' }], total: 2 })
    const store = useLibraryStore()
    await store.search({})
    api.GET.mockResolvedValueOnce({ data: {}, error: undefined })
    await store.checkService()
    expect(api.GET).toHaveBeenCalledWith('/api/v1/samples/{sample_id}', { params: { path: { sample_id: 's-7' } } })
    expect(store.serviceReachable).toBe(true)
    api.GET.mockRejectedValueOnce(new TypeError('Failed to fetch'))
    await store.checkService()
    expect(store.serviceReachable).toBe(false)
  })
})
