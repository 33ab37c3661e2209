export interface DecodedAudio {
  sampleRate: number
  channels: Float32Array[]
}

/** Decodes a whole audio file at the given rate, or at the default output's rate when none is asked for. */
export type AudioDecoder = (bytes: ArrayBuffer, sampleRate?: number) => Promise<DecodedAudio>

function outputSampleRate(): number {
  const context = new AudioContext()
  const rate = context.sampleRate
  void context.close()
  return rate
}

// An offline context decodes without an output device and resamples to its own rate while decoding.
export const decodeWithWebAudio: AudioDecoder = async (bytes, sampleRate) => {
  const rate = sampleRate ?? outputSampleRate()
  const context = new OfflineAudioContext(1, 1, rate)
  const buffer = await context.decodeAudioData(bytes)
  const channels = Array.from({ length: buffer.numberOfChannels }, (_, i) => buffer.getChannelData(i))
  return { sampleRate: buffer.sampleRate, channels }
}
