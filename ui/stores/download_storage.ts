import type { DownloadItem } from './download_item'

export const QUEUE_KEY = 'vantix_download_queue'
export const FOLDER_KEY = 'vantix_download_folder'

function isItem(value: unknown): value is DownloadItem {
  const item = value as DownloadItem | null
  return typeof item === 'object' && item !== null && typeof item.id === 'string' && typeof item.sampleId === 'string'
}

// An item caught "downloading" by a restart never finished: it goes back in line.
export function loadQueue(): DownloadItem[] {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(QUEUE_KEY) ?? '[]')
    if (!Array.isArray(parsed)) return []
    return parsed
      .filter(isItem)
      .map((item) => (item.status === 'downloading' ? { ...item, status: 'queued', progress: 0 } : item))
  } catch {
    return []
  }
}

export function saveQueue(queue: DownloadItem[]): void {
  try {
    localStorage.setItem(QUEUE_KEY, JSON.stringify(queue))
  } catch {
    // Storage refused: the queue in memory goes on.
  }
}

export function loadFolder(): string | null {
  try {
    return localStorage.getItem(FOLDER_KEY) || null
  } catch {
    return null
  }
}

export function saveFolder(folder: string): void {
  try {
    localStorage.setItem(FOLDER_KEY, folder)
  } catch {
    // Storage refused: the folder holds for this run only.
  }
}
