import { invoke } from './bridge'

// Every path must lie in the file-system scope: the app's cache and data folders, the temporary
// samples folder, and the download folder picked through the folder dialog.

export interface FileInfo {
  isFile: boolean
  isDirectory: boolean
  isSymlink: boolean
  size: number
  /** Last modification, milliseconds since 1970-01-01 UTC. */
  mtime: number
}

export interface DirEntry {
  name: string
  isFile: boolean
  isDirectory: boolean
  isSymlink: boolean
}

function toBase64(bytes: Uint8Array): string {
  let text = ''
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000))
  return btoa(text)
}

function fromBase64(text: string): Uint8Array {
  const raw = atob(text)
  const bytes = new Uint8Array(raw.length)
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i)
  return bytes
}

export function exists(path: string): Promise<boolean> {
  return invoke<boolean>('fs|exists', { path })
}

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await invoke('fs|mkdir', { path, recursive: options.recursive ?? false })
}

/** Creates an empty file, or empties an existing one. */
export async function create(path: string): Promise<void> {
  await invoke('fs|create', { path })
}

export function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>('fs|read_dir', { path })
}

export async function readFile(path: string): Promise<Uint8Array> {
  return fromBase64(await invoke<string>('fs|read_file', { path }))
}

export function readTextFile(path: string): Promise<string> {
  return invoke<string>('fs|read_text_file', { path })
}

export function readTextFileLines(path: string): Promise<string[]> {
  return invoke<string[]>('fs|read_text_file_lines', { path })
}

export async function writeFile(path: string, bytes: Uint8Array, options: { append?: boolean } = {}): Promise<void> {
  await invoke('fs|write_file', { path, data: toBase64(bytes), append: options.append ?? false })
}

export function writeTextFile(path: string, text: string, options: { append?: boolean } = {}): Promise<void> {
  return writeFile(path, new TextEncoder().encode(text), options)
}

export async function remove(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await invoke('fs|remove', { path, recursive: options.recursive ?? false })
}

export function stat(path: string): Promise<FileInfo> {
  return invoke<FileInfo>('fs|stat', { path })
}
