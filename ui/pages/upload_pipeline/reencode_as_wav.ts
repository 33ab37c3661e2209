import { AUDIO_EXTENSIONS } from './audio_names'
import { decodeWithWebAudio, type AudioDecoder } from './audio_decoding'
import type { UploadVariant } from './upload_variant'
import { encodeWav16 } from './wav_layout'

export const CREATOR_SAMPLE_RATE = 44_100
// Decoding holds the file, its floats and the new WAV in memory at once; bigger files go up as they are.
export const MAX_REENCODE_BYTES = 256 * 1024 * 1024

const RENAMED_EXTENSIONS = AUDIO_EXTENSIONS.filter((ext) => ext !== '.wav')

function isWav(file: File): boolean {
  return file.type === 'audio/wav' || file.name.toLowerCase().endsWith('.wav')
}

function wavName(name: string): string {
  const lower = name.toLowerCase()
  const ext = RENAMED_EXTENSIONS.find((e) => lower.endsWith(e))
  return ext ? `${name.slice(0, name.length - ext.length)}.wav` : name
}

/**
 * The file to upload: the creator's WAVs resampled to 44.1 kHz, or every file at the output's rate for
 * administrators; 16-bit PCM either way. Whatever cannot be decoded goes up unchanged.
 */
export async function reencodeAsWav(
  file: File,
  variant: UploadVariant,
  decode: AudioDecoder = decodeWithWebAudio,
): Promise<File> {
  if (variant === 'creator' && !isWav(file)) return file
  if (file.size > MAX_REENCODE_BYTES) return file
  try {
    const decoded = await decode(await file.arrayBuffer(), variant === 'creator' ? CREATOR_SAMPLE_RATE : undefined)
    const wav = encodeWav16(decoded.channels, decoded.sampleRate)
    const name = variant === 'creator' ? file.name : wavName(file.name)
    return new File([wav], name, { type: 'audio/wav' })
  } catch {
    return file
  }
}
