// The nine characters no file system on the user's side accepts in a name; the
// native side cleans the same set, so the folder we create is the one it writes into.
const UNSAFE_NAME_CHARS = /["*/:<>?\\|]/g

// The browser path strips rather than replaces, and also drops "%".
const BROWSER_REMOVED_CHARS = /["*/:<>?\\|%]/g

export const FALLBACK_PACK_FOLDER = 'vantix-pack'
export const FALLBACK_PACK_TITLE = 'VANTIX'
export const FALLBACK_PACK_ID = 'unknown'
export const DEFAULT_EXTENSION = 'wav'

export function replaceUnsafeChars(name: string): string {
  return name.replace(UNSAFE_NAME_CHARS, '_')
}

export function cleanFileName(name: string): string {
  return replaceUnsafeChars(name).trim()
}

export function packFolderName(packTitle: string): string {
  return cleanFileName(packTitle) || FALLBACK_PACK_FOLDER
}

export function extensionOf(filePath: string | undefined | null): string {
  return filePath?.split('.').pop() || DEFAULT_EXTENSION
}

export function browserFileName(sampleId: string, suggested?: string | null): string {
  const cleaned = (suggested ?? '').replace(BROWSER_REMOVED_CHARS, '').trim()
  return cleaned || `sample-${sampleId.slice(0, 8)}`
}
