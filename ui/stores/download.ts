import { computed, ref, watch } from 'vue'
import { defineStore } from 'pinia'
import { useEventListener, useLocalStorage, useThrottleFn } from '@vueuse/core'
import { isDesktop } from '@/shell/desktop'
import { webOrigin } from '@/app/config'
import { revealInFolder as revealNative, writeAudioMetadata } from '@/shell/commands'
import { getFileAdapter } from '@/adapters/file_adapter'
import { fetchDownloadUrl } from '@/adapters/download_address'
import { packFolderName } from '@/adapters/file_names'
import { isActive, type DownloadItem, type NewDownloadItem, type PackDownloadStatus } from './download_item'
import { loadFolder, loadQueue, saveFolder, saveQueue } from './download_storage'
import { packReadme, README_NAME } from './pack_readme'

export const MAX_PARALLEL_DOWNLOADS = 3
export const QUEUE_SAVE_INTERVAL_MS = 250
// Off by default: the files then carry exactly the tags they always did.
export const EXTRA_TAGS_KEY = 'vantix_write_extra_tags'

export const useDownloadStore = defineStore('download', () => {
  const queue = ref<DownloadItem[]>(loadQueue())
  const downloadFolder = ref<string | null>(loadFolder())
  const writeExtraTags = useLocalStorage(EXTRA_TAGS_KEY, false)
  const activeCount = computed(() => queue.value.filter(isActive).length)
  const hasActive = computed(() => activeCount.value > 0)

  // Progress changes often: the stored copy is written at most a few times a second, and once
  // more when the page goes away, so a restart finds the queue as it was.
  const saveSoon = useThrottleFn(() => saveQueue(queue.value), QUEUE_SAVE_INTERVAL_MS, true, true)
  watch(queue, () => void saveSoon(), { deep: true })
  useEventListener(window, 'pagehide', () => saveQueue(queue.value))

  // Pack folders whose readme this run has written already.
  const readmeFolders = new Set<string>()
  let workerRunning = false
  // Items of one batch that all need a folder share one picker.
  let pendingFolderPick: Promise<string | null> | null = null

  function firstWithId(id: string): DownloadItem | undefined {
    return queue.value.find((item) => item.id === id)
  }

  // Newest item per sample, built once per queue change for every row to read.
  const latestBySample = computed(() => {
    const latest = new Map<string, DownloadItem>()
    for (const item of queue.value) if (!latest.has(item.sampleId)) latest.set(item.sampleId, item)
    return latest
  })

  /** A sample's download state as rows show it: its newest item. */
  function latestItemFor(sampleId: string): DownloadItem | undefined {
    return latestBySample.value.get(sampleId)
  }

  function enqueue(item: NewDownloadItem): void {
    if (queue.value.some((held) => held.sampleId === item.sampleId && isActive(held))) return
    queue.value.unshift({ ...item, status: 'queued', progress: 0, addedAt: Date.now() })
    void startWorker()
  }

  function enqueueMany(items: NewDownloadItem[]): void {
    items.forEach(enqueue)
  }

  function cancelItem(id: string): void {
    if (firstWithId(id)?.status === 'queued') removeItem(id)
  }

  function removeItem(id: string): void {
    queue.value = queue.value.filter((item) => item.id !== id)
  }

  function clearCompleted(): void {
    queue.value = queue.value.filter(isActive)
  }

  function clearAll(): void {
    clearCompleted()
  }

  function retryItem(id: string): void {
    const item = firstWithId(id)
    if (item?.status !== 'error') return
    item.status = 'queued'
    item.progress = 0
    delete item.error
    void startWorker()
  }

  async function revealInFolder(id: string): Promise<void> {
    const path = firstWithId(id)?.savedPath
    if (!isDesktop || !path) return
    try {
      await revealNative(path)
    } catch (error) {
      console.error('[download] revealInFolder failed:', error)
    }
  }

  async function pickDownloadFolder(): Promise<string | null> {
    if (!isDesktop) return null
    const folder = await getFileAdapter().openDirectory()
    if (folder) {
      downloadFolder.value = folder
      saveFolder(folder)
    }
    return folder
  }

  async function ensureDownloadFolder(): Promise<string | null> {
    if (!isDesktop) return null
    if (downloadFolder.value) return downloadFolder.value
    pendingFolderPick ??= pickDownloadFolder().finally(() => (pendingFolderPick = null))
    return pendingFolderPick
  }

  /**
   * The queue may hold only some of a pack's samples (one downloaded from its row), so with the
   * pack's sample count the pack is "done" only once every sample has a done item.
   */
  function getPackDownloadStatus(packId: string, sampleCount?: number): PackDownloadStatus {
    const items = queue.value.filter((item) => item.packId === packId)
    if (items.length === 0) return 'none'
    const doneSamples = new Set(items.filter((item) => item.status === 'done').map((item) => item.sampleId))
    const allQueuedDone = doneSamples.size > 0 && items.every((item) => item.status === 'done')
    if (allQueuedDone && (sampleCount === undefined || doneSamples.size >= sampleCount)) return 'done'
    if (items.some((item) => item.status === 'downloading')) return 'downloading'
    if (items.some((item) => item.status === 'queued')) return 'queued'
    return 'partial'
  }

  function isPackFullyDownloaded(packId: string, sampleCount?: number): boolean {
    return getPackDownloadStatus(packId, sampleCount) === 'done'
  }

  async function writeReadmeOnce(folder: string, packTitle: string): Promise<void> {
    if (readmeFolders.has(folder)) return
    readmeFolders.add(folder)
    try {
      await getFileAdapter().writeFile(`${folder}/${README_NAME}`, packReadme(packTitle, webOrigin(), new Date()))
    } catch {
      // A missing readme never fails the download.
    }
  }

  function fail(item: DownloadItem, error: string): void {
    item.status = 'error'
    item.error = error
  }

  async function processItem(id: string): Promise<void> {
    const item = firstWithId(id)
    if (!item) return
    item.status = 'downloading'
    item.progress = 0
    try {
      const url = await fetchDownloadUrl(item.sampleId)
      if (!url) return fail(item, 'Не удалось получить ссылку')
      const adapter = getFileAdapter()
      if (isDesktop) {
        const folder = await ensureDownloadFolder()
        if (!folder) return fail(item, 'Папка для скачивания не выбрана')
        const target = `${folder}/${packFolderName(item.packTitle)}`
        await adapter.createDir(target)
        await writeReadmeOnce(target, item.packTitle)
        const savedPath = await adapter.saveFile(url, item.filename, target, {
          expectedSize: item.expectedSize,
          sha256: item.sha256,
        })
        if (!savedPath) return fail(item, 'Ошибка сохранения файла')
        item.savedPath = savedPath
        try {
          const extra = writeExtraTags.value ? { bpm: item.bpm, key: item.key, genre: item.genre } : {}
          await writeAudioMetadata({
            filePath: savedPath,
            title: item.title,
            artist: item.packTitle,
            sampleId: item.sampleId,
            ...extra,
          })
        } catch (error) {
          console.error('[download] write_audio_metadata failed:', error)
        }
      } else {
        await adapter.saveFile(url, item.filename)
      }
      item.status = 'done'
      item.progress = 100
    } catch (error) {
      fail(item, error instanceof Error ? error.message : String(error))
    }
  }

  // Batches of up to three, newest first; the next batch waits for the whole previous one.
  async function startWorker(): Promise<void> {
    if (workerRunning) return
    workerRunning = true
    try {
      // Let the caller finish enqueuing first, so a whole pack starts from its newest items.
      await Promise.resolve()
      for (;;) {
        const busy = queue.value.filter((item) => item.status === 'downloading').length
        const batch = queue.value
          .filter((item) => item.status === 'queued')
          .slice(0, Math.max(0, MAX_PARALLEL_DOWNLOADS - busy))
        if (batch.length === 0) break
        await Promise.all(batch.map((item) => processItem(item.id)))
      }
    } finally {
      workerRunning = false
    }
  }

  if (queue.value.some((item) => item.status === 'queued')) void startWorker()

  return {
    queue,
    downloadFolder,
    writeExtraTags,
    activeCount,
    hasActive,
    latestItemFor,
    enqueue,
    enqueueMany,
    cancelItem,
    removeItem,
    clearCompleted,
    clearAll,
    retryItem,
    revealInFolder,
    pickDownloadFolder,
    ensureDownloadFolder,
    getPackDownloadStatus,
    isPackFullyDownloaded,
  }
})
