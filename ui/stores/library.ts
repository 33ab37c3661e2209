import { computed, ref, shallowRef } from 'vue'
import { defineStore } from 'pinia'
import { isLibraryStale, libraryScanProgress, scanLibrary, searchLibrary } from '@/shell/library'
import type { LibraryScanProgress, LibraryScanReport, LibrarySearch, LibraryTrack } from '@/shell/library'
import { apiClient } from '@/api'
import { useDownloadStore } from './download'

export const LIBRARY_PAGE_SIZE = 50
// How often a running scan's progress is read back.
export const SCAN_PROGRESS_INTERVAL_MS = 500

export type LibraryFilters = Omit<LibrarySearch, 'limit' | 'offset'>

// What the page shows when the desktop side refuses or fails; its own text goes to the console.
export const LIBRARY_SEARCH_FAILED = 'Не удалось прочитать библиотеку. Попробуйте ещё раз.'
export const LIBRARY_SCAN_FAILED = 'Не удалось просканировать папку загрузок. Попробуйте ещё раз.'

// The offline library of the download folder: one scan at a time, and the rows of the last search.
export const useLibraryStore = defineStore('library', () => {
  const tracks = shallowRef<LibraryTrack[]>([])
  const total = ref(0)
  const filters = ref<LibraryFilters>({})
  const isLoading = ref(false)
  const error = ref<string | null>(null)
  const isScanning = ref(false)
  const progress = ref<LibraryScanProgress | null>(null)
  const lastScan = ref<LibraryScanReport | null>(null)
  // Rows link to their sample's page only while the service answers.
  const serviceReachable = ref(false)
  const downloadStore = useDownloadStore()
  const folder = computed(() => downloadStore.downloadFolder)
  const hasMore = computed(() => tracks.value.length < total.value)

  let searchRun = 0

  async function runSearch(offset: number): Promise<void> {
    const dir = downloadStore.downloadFolder
    if (!dir) {
      tracks.value = []
      total.value = 0
      return
    }
    const run = ++searchRun
    isLoading.value = true
    error.value = null
    try {
      const page = await searchLibrary(dir, { ...filters.value, limit: LIBRARY_PAGE_SIZE, offset })
      if (run !== searchRun) return
      tracks.value = offset === 0 ? page.items : [...tracks.value, ...page.items]
      total.value = page.total
    } catch (reason) {
      if (run !== searchRun) return
      console.error('[library] search failed:', reason)
      error.value = LIBRARY_SEARCH_FAILED
    } finally {
      if (run === searchRun) isLoading.value = false
    }
  }

  /** Replaces the filters and loads the first page; an older search still under way is ignored. */
  function search(next: LibraryFilters = filters.value): Promise<void> {
    filters.value = next
    return runSearch(0)
  }

  function loadMore(): Promise<void> {
    if (isLoading.value || !hasMore.value) return Promise.resolve()
    return runSearch(tracks.value.length)
  }

  /** Indexes the download folder, reading its progress back while it runs, then searches again. */
  async function scan(): Promise<void> {
    const dir = downloadStore.downloadFolder
    if (!dir || isScanning.value) return
    isScanning.value = true
    error.value = null
    progress.value = null
    const poll = setInterval(() => {
      libraryScanProgress().then(
        (now) => {
          if (isScanning.value) progress.value = now
        },
        () => {},
      )
    }, SCAN_PROGRESS_INTERVAL_MS)
    let failed = false
    try {
      lastScan.value = await scanLibrary(dir)
      for (const skipped of lastScan.value.skipped) console.warn('[library] skipped', skipped.path, skipped.reason)
    } catch (reason) {
      console.error('[library] scan failed:', reason)
      failed = true
    } finally {
      clearInterval(poll)
      isScanning.value = false
      progress.value = null
    }
    await search()
    // The search after a failed scan still lists what the index holds; the failure stays shown.
    if (failed && !error.value) error.value = LIBRARY_SCAN_FAILED
  }

  /** Scans only when the folder changed since the last full scan; a failed check scans. */
  async function scanIfStale(): Promise<void> {
    const dir = downloadStore.downloadFolder
    if (!dir || isScanning.value) return
    const stale = await isLibraryStale(dir).catch((reason) => {
      console.error('[library] stale check failed:', reason)
      return true
    })
    if (stale) await scan()
  }

  /** Asks the service for one listed sample: any answer means it is reachable. */
  async function checkService(): Promise<void> {
    const sampleId = tracks.value.find((track) => track.sampleId)?.sampleId
    if (!sampleId) return
    try {
      await apiClient.GET('/api/v1/samples/{sample_id}', { params: { path: { sample_id: sampleId } } })
      serviceReachable.value = true
    } catch {
      serviceReachable.value = false
    }
  }

  return {
    tracks,
    total,
    filters,
    isLoading,
    error,
    isScanning,
    progress,
    lastScan,
    serviceReachable,
    folder,
    hasMore,
    search,
    loadMore,
    scan,
    scanIfStale,
    checkService,
  }
})
