import { invoke } from './bridge'

// The offline library of the download folder: the host indexes the folder's audio files (tags,
// duration, waveform) and answers searches from that index, with no network.

export interface LibraryTrack {
  path: string
  fileName: string
  title: string
  pack: string
  /** The catalogue sample the file was downloaded from, read from its comment tag; "" when unknown. */
  sampleId: string
  sampleUrl: string
  bpm: number | null
  /** Catalogue spelling: "A#m", "F". */
  key: string
  genre: string
  /** Seconds. */
  duration: number
  format: string
  size: number
  /** 0-1, one per window of the file. */
  peaks: number[]
  /** The cover image of the file's pack folder; "" when it has none. */
  cover: string
}

export interface LibraryScanReport {
  added: number
  updated: number
  removed: number
  renamed: number
  unchanged: number
  skipped: { path: string; reason: string }[]
}

export interface LibraryScanProgress {
  done: number
  total: number
  running: boolean
}

export interface LibrarySearch {
  text?: string
  bpmMin?: number | null
  bpmMax?: number | null
  key?: string | null
  pack?: string | null
  limit?: number
  offset?: number
}

/** Brings the index up to date with `folder`: new and changed files are read, gone ones dropped. */
export function scanLibrary(folder: string): Promise<LibraryScanReport> {
  return invoke<LibraryScanReport>('library|scan', { folder })
}

/**
 * Whether `folder` may hold files the index does not know: it was never scanned to the end, or
 * it or one of its pack folders changed since.
 */
export async function isLibraryStale(folder: string): Promise<boolean> {
  return (await invoke<{ stale: boolean }>('library|stale', { folder })).stale
}

/** How far the scan under way (or the last one) got. */
export function libraryScanProgress(): Promise<LibraryScanProgress> {
  return invoke<LibraryScanProgress>('library|scan_progress')
}

/** A page of the files indexed under `folder` that match every given filter. */
export function searchLibrary(
  folder: string,
  search: LibrarySearch,
): Promise<{ items: LibraryTrack[]; total: number }> {
  return invoke('library|search', { folder, ...search })
}

/** Where the window's page reads a library file (audio or cover) from: the app's own scheme serves files inside the scope. */
export function libraryFileUrl(path: string): string {
  return `/library/file?path=${encodeURIComponent(path)}`
}
