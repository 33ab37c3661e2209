export type DownloadStatus = 'queued' | 'downloading' | 'done' | 'error'

// One entry of the download queue; the queue is stored as a JSON array of these.
export interface DownloadItem {
  id: string
  sampleId: string
  packId: string
  packTitle: string
  title: string
  filename: string
  status: DownloadStatus
  progress: number
  addedAt: number
  error?: string
  savedPath?: string
}

// What a caller hands to `enqueue`; the store fills in the rest.
export type NewDownloadItem = Pick<DownloadItem, 'id' | 'sampleId' | 'packId' | 'packTitle' | 'title' | 'filename'>

export type PackDownloadStatus = 'none' | 'done' | 'downloading' | 'queued' | 'partial'

export function isActive(item: DownloadItem): boolean {
  return item.status === 'queued' || item.status === 'downloading'
}

export function downloadItemId(packId: string, sampleId: string): string {
  return `${packId}-${sampleId}`
}
