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
  /** The sample's tempo, key and first genre, written into the file when the user asks for them. */
  bpm?: number
  key?: string
  genre?: string
}

// What a caller hands to `enqueue`; the store fills in the rest.
export type NewDownloadItem = Pick<DownloadItem, 'id' | 'sampleId' | 'packId' | 'packTitle' | 'title' | 'filename'> &
  AnnouncedFile &
  MusicalFacts

export type AnnouncedFile = Pick<DownloadItem, 'expectedSize' | 'sha256'>

/** The size and hash a sample record announces, leaving out what it does not. */
export function announcedFile(sample: { file_size?: number; sha256?: string }): AnnouncedFile {
  const announced: AnnouncedFile = {}
  if (typeof sample.file_size === 'number') announced.expectedSize = sample.file_size
  if (typeof sample.sha256 === 'string') announced.sha256 = sample.sha256
  return announced
}

export type MusicalFacts = Pick<DownloadItem, 'bpm' | 'key' | 'genre'>

/** The tempo (whole beats), key and first genre tag a sample record carries, leaving out what it lacks. */
export function musicalFacts(sample: {
  bpm?: number | null
  key?: string | null
  tags?: { name: string; category: string }[]
}): MusicalFacts {
  const facts: MusicalFacts = {}
  if (typeof sample.bpm === 'number' && sample.bpm > 0) facts.bpm = Math.round(sample.bpm)
  if (sample.key) facts.key = sample.key
  const genre = sample.tags?.find((tag) => tag.category === 'genre')?.name
  if (genre) facts.genre = genre
  return facts
}

export type PackDownloadStatus = 'none' | 'done' | 'downloading' | 'queued' | 'partial'

export function isActive(item: DownloadItem): boolean {
  return item.status === 'queued' || item.status === 'downloading'
}

export function downloadItemId(packId: string, sampleId: string): string {
  return `${packId}-${sampleId}`
}
