// Extensions that mark a file as audio when its media type does not.
export const AUDIO_EXTENSIONS = ['.wav', '.mp3', '.aif', '.aiff', '.flac', '.ogg', '.aac', '.m4a', '.opus'] as const

function audioExtensionOf(name: string): string | undefined {
  const lower = name.toLowerCase()
  return AUDIO_EXTENSIONS.find((ext) => lower.endsWith(ext))
}

export function hasAudioExtension(name: string): boolean {
  return audioExtensionOf(name) !== undefined
}

/** The name without its final audio extension (any letter case); other names stay whole. */
export function withoutAudioExtension(name: string): string {
  const ext = audioExtensionOf(name)
  return ext ? name.slice(0, name.length - ext.length) : name
}
