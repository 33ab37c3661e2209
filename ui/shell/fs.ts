import { invoke } from './bridge'

// Every path must lie in the file-system scope: the app's cache folder, the temporary samples
// folder, and the download folder picked through the folder dialog.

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

export async function readFile(path: string): Promise<Uint8Array> {
  return fromBase64(await invoke<string>('fs|read_file', { path }))
}

export async function writeFile(path: string, bytes: Uint8Array, options: { append?: boolean } = {}): Promise<void> {
  await invoke('fs|write_file', { path, data: toBase64(bytes), append: options.append ?? false })
}

/** Removes one file or one empty folder; the shell removes no folder tree. */
export async function remove(path: string): Promise<void> {
  await invoke('fs|remove', { path })
}
