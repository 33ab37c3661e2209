import { invoke } from './bridge'

export type BaseDirectory =
  | 'appCache'
  | 'appConfig'
  | 'appData'
  | 'appLocalData'
  | 'appLog'
  | 'cache'
  | 'config'
  | 'data'
  | 'localData'
  | 'download'
  | 'home'
  | 'temp'
  | 'desktop'
  | 'document'
  | 'audio'
  | 'picture'
  | 'video'

export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invoke<string>('path|resolve_directory', { directory, path })
}

/** The application's own cache folder (drag icons live there). */
export function appCacheDir(): Promise<string> {
  return resolveDirectory('appCache')
}

export function joinPath(...paths: string[]): Promise<string> {
  return invoke<string>('path|join', { paths })
}

export function resolvePath(...paths: string[]): Promise<string> {
  return invoke<string>('path|resolve', { paths })
}

export function normalizePath(path: string): Promise<string> {
  return invoke<string>('path|normalize', { path })
}

export function dirname(path: string): Promise<string> {
  return invoke<string>('path|dirname', { path })
}

export function extname(path: string): Promise<string> {
  return invoke<string>('path|extname', { path })
}

export function basename(path: string, ext?: string): Promise<string> {
  return invoke<string>('path|basename', { path, ext })
}

export function isAbsolute(path: string): Promise<boolean> {
  return invoke<boolean>('path|is_absolute', { path })
}
