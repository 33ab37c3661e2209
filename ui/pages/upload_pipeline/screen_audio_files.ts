import { hasAudioExtension } from './audio_names'

export interface RefusedFile {
  file: File
  reason: string
}

export interface ScreenedFiles {
  passed: File[]
  refused: RefusedFile[]
}

export const REFUSAL_TEXTS = {
  hidden: 'Скрытый файл',
  notAudio: 'Не аудиофайл',
  empty: 'Пустой файл',
  unreadable: 'Файл не читается',
  unknownFormat: 'Неизвестный формат аудио',
  truncatedWav: 'WAV-файл обрезан',
} as const

const HEAD_BYTES = 12
// Streaming recorders leave the RIFF size unset: these values say nothing about truncation.
const RIFF_SIZE_UNKNOWN = new Set([0, 0xffffffff])

function ascii(head: Uint8Array, from: number, to: number): string {
  return String.fromCharCode(...head.subarray(from, to))
}

export function hasAudioSignature(head: Uint8Array): boolean {
  const tag = ascii(head, 0, 4)
  return (
    tag === 'RIFF' ||
    ascii(head, 0, 3) === 'ID3' ||
    (head[0] === 0xff && (head[1] & 0xe0) === 0xe0) ||
    tag === 'fLaC' ||
    tag === 'OggS' ||
    (tag === 'FORM' && ascii(head, 8, 11) === 'AIF') ||
    ascii(head, 4, 8) === 'ftyp'
  )
}

function isTruncatedRiff(head: Uint8Array, fileSize: number): boolean {
  if (ascii(head, 0, 4) !== 'RIFF' || head.length < 8) return false
  const declared = new DataView(head.buffer, head.byteOffset, head.byteLength).getUint32(4, true)
  return !RIFF_SIZE_UNKNOWN.has(declared) && declared + 8 > fileSize
}

/** Why the file cannot be a sample, or null when it can. */
export async function screenAudioFile(file: File): Promise<string | null> {
  if (file.name.startsWith('.')) return REFUSAL_TEXTS.hidden
  if (!file.type.startsWith('audio/') && !hasAudioExtension(file.name)) return REFUSAL_TEXTS.notAudio
  if (file.size === 0) return REFUSAL_TEXTS.empty
  let head: Uint8Array
  try {
    head = new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer())
  } catch {
    return REFUSAL_TEXTS.unreadable
  }
  if (!hasAudioSignature(head)) return REFUSAL_TEXTS.unknownFormat
  if (isTruncatedRiff(head, file.size)) return REFUSAL_TEXTS.truncatedWav
  return null
}

/** Screens every file at once; both lists keep the given order. */
export async function screenAudioFiles(files: readonly File[]): Promise<ScreenedFiles> {
  const reasons = await Promise.all(files.map(screenAudioFile))
  const screened: ScreenedFiles = { passed: [], refused: [] }
  files.forEach((file, i) => {
    const reason = reasons[i]
    if (reason === null) screened.passed.push(file)
    else screened.refused.push({ file, reason })
  })
  return screened
}
