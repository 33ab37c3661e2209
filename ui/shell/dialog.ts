import { invoke } from './bridge'

/**
 * The native folder picker for the download folder, titled by the app; one folder, or null when
 * cancelled. The folder joins the file-system scope at once, and stays in it on later starts.
 */
export async function pickFolder(): Promise<string | null> {
  const picked = await invoke<string | null>('dialog|open', { directory: true, multiple: false })
  return typeof picked === 'string' ? picked : null
}
