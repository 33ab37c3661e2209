import { readStored, readStoredJson, writeStored, writeStoredJson } from '@/adapters/web_storage'
import type { DownloadItem } from './download_item'

export const QUEUE_KEY = 'vantix_download_queue'
export const FOLDER_KEY = 'vantix_download_folder'

function isItem(value: unknown): value is DownloadItem {
  const item = value as DownloadItem | null
  return typeof item === 'object' && item !== null && typeof item.id === 'string' && typeof item.sampleId === 'string'
}

// An item caught "downloading" by a restart never finished: it goes back in line.
export function loadQueue(): DownloadItem[] {
  const parsed = readStoredJson(QUEUE_KEY)
  if (!Array.isArray(parsed)) return []
  return parsed
    .filter(isItem)
    .map((item) => (item.status === 'downloading' ? { ...item, status: 'queued', progress: 0 } : item))
}

export function saveQueue(queue: DownloadItem[]): void {
  // Storage refused: the queue in memory goes on.
  writeStoredJson(QUEUE_KEY, queue)
}

export function loadFolder(): string | null {
  return readStored(FOLDER_KEY) || null
}

export function saveFolder(folder: string): void {
  // Storage refused: the folder holds for this run only.
  writeStored(FOLDER_KEY, folder)
}
