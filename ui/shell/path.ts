import { invoke } from './bridge'

/** The application's own cache folder (drag icons live there). */
export function appCacheDir(): Promise<string> {
  return invoke<string>('path|resolve_directory', { directory: 'appCache' })
}

export function joinPath(...paths: string[]): Promise<string> {
  return invoke<string>('path|join', { paths })
}
