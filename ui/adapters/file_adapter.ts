import { isDesktop } from '@/shell/desktop'
import type { AnnouncedFile } from '@/stores/download_item'
import { DesktopFileAdapter } from './DesktopFileAdapter'
import { WebFileAdapter } from './WebFileAdapter'

// How the UI saves files: natively in the desktop shell, as a browser download elsewhere.
export interface FileAdapter {
  /** Saves the file at `url`, checked against what was announced of it; the saved path, or null (always null in a browser). */
  saveFile(url: string, filename: string, folder?: string | null, announced?: AnnouncedFile): Promise<string | null>
  /** Asks the user for one folder; null when cancelled or unsupported. */
  openDirectory(): Promise<string | null>
  writeFile(path: string, bytes: Uint8Array): Promise<void>
  /** Creates the folder and its missing parents. */
  createDir(path: string): Promise<void>
  /** A copy of the sample in the temporary folder, made once per run; null on failure. */
  prepareForDrag(url: string, filename: string, sampleId: string): Promise<string | null>
  clearTempCache(): Promise<void>
}

let adapter: FileAdapter | null = null

export function getFileAdapter(): FileAdapter {
  adapter ??= isDesktop ? new DesktopFileAdapter() : new WebFileAdapter()
  return adapter
}
