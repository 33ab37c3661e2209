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
  /** What the service announced of the file, for the native side to verify and resume against. */
  expectedSize?: number
  sha256?: string
}

// What a caller hands to `enqueue`; the store fills in the rest.
export type NewDownloadItem = Pick<DownloadItem, 'id' | 'sampleId' | 'packId' | 'packTitle' | 'title' | 'filename'> &
  AnnouncedFile

export type AnnouncedFile = Pick<DownloadItem, 'expectedSize' | 'sha256'>

/** The size and hash a sample record announces, leaving out what it does not. */
export function announcedFile(sample: { file_size?: number; sha256?: string }): AnnouncedFile {
  const announced: AnnouncedFile = {}
  if (typeof sample.file_size === 'number') announced.expectedSize = sample.file_size
  if (typeof sample.sha256 === 'string') announced.sha256 = sample.sha256
  return announced
}

export type PackDownloadStatus = 'none' | 'done' | 'downloading' | 'queued' | 'partial'

export function isActive(item: DownloadItem): boolean {
  return item.status === 'queued' || item.status === 'downloading'
}

export function downloadItemId(packId: string, sampleId: string): string {
  return `${packId}-${sampleId}`
}
