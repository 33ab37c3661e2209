const HEADER_BYTES = 44
const BYTES_PER_SAMPLE = 2

function writeAscii(view: DataView, offset: number, text: string): void {
  for (let i = 0; i < text.length; i++) view.setUint8(offset + i, text.charCodeAt(i))
}

function toInt16(value: number): number {
  return Math.trunc(Math.min(32767, Math.max(-32768, value * 32768)))
}

/** A 16-bit PCM WAV file of the given channels (equal lengths), frames interleaved. */
export function encodeWav16(channels: readonly Float32Array[], sampleRate: number): ArrayBuffer {
  const channelCount = channels.length
  const frames = channelCount ? channels[0].length : 0
  const dataBytes = frames * channelCount * BYTES_PER_SAMPLE
  const buffer = new ArrayBuffer(HEADER_BYTES + dataBytes)
  const view = new DataView(buffer)
  writeAscii(view, 0, 'RIFF')
  view.setUint32(4, HEADER_BYTES - 8 + dataBytes, true)
  writeAscii(view, 8, 'WAVE')
  writeAscii(view, 12, 'fmt ')
  view.setUint32(16, 16, true)
  view.setUint16(20, 1, true)
  view.setUint16(22, channelCount, true)
  view.setUint32(24, sampleRate, true)
  view.setUint32(28, sampleRate * channelCount * BYTES_PER_SAMPLE, true)
  view.setUint16(32, channelCount * BYTES_PER_SAMPLE, true)
  view.setUint16(34, 16, true)
  writeAscii(view, 36, 'data')
  view.setUint32(40, dataBytes, true)
  let offset = HEADER_BYTES
  for (let frame = 0; frame < frames; frame++) {
    for (let channel = 0; channel < channelCount; channel++) {
      view.setInt16(offset, toInt16(channels[channel][frame]), true)
      offset += BYTES_PER_SAMPLE
    }
  }
  return buffer
}
