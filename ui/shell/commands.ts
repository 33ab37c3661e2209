import { invoke } from './bridge'

/**
 * Saves `url` as `filename` in `destFolder` (null: the Downloads folder); resolves with the saved path. With the
 * announced size and SHA-256 the file is verified, a broken download resumed, and a matching file already there kept.
 */
export function downloadFile(args: {
  url: string
  filename: string
  destFolder: string | null
  expectedSize?: number
  sha256?: string
}): Promise<string> {
  return invoke<string>('download_file', args)
}

/** Saves `url` into the temporary samples folder, reusing a file of the same name; resolves with its path. */
export function downloadToTemp(args: { url: string; filename: string; sampleId: string }): Promise<string> {
  return invoke<string>('download_to_temp', args)
}

/** Shows the file selected in the system file manager. */
export async function revealInFolder(path: string): Promise<void> {
  await invoke('reveal_in_folder', { path })
}

/**
 * Writes title, artist and a link back to the sample into the audio file's tags; tempo (whole beats), key and genre
 * too when given.
 */
export async function writeAudioMetadata(args: {
  filePath: string
  title: string
  artist: string
  sampleId: string
  bpm?: number
  key?: string
  genre?: string
}): Promise<void> {
  await invoke('write_audio_metadata', args)
}
