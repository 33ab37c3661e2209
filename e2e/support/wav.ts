// A 16-bit PCM WAV whose frames repeat the value `at(i)` on every channel.
function pcmWav(sampleRate: number, channels: number, frames: number, at: (i: number) => number): Buffer {
  const data = frames * channels * 2
  const wav = Buffer.alloc(44 + data)
  wav.write('RIFF', 0)
  wav.writeUInt32LE(36 + data, 4)
  wav.write('WAVE', 8)
  wav.write('fmt ', 12)
  wav.writeUInt32LE(16, 16)
  wav.writeUInt16LE(1, 20)
  wav.writeUInt16LE(channels, 22)
  wav.writeUInt32LE(sampleRate, 24)
  wav.writeUInt32LE(sampleRate * channels * 2, 28)
  wav.writeUInt16LE(channels * 2, 32)
  wav.writeUInt16LE(16, 34)
  wav.write('data', 36)
  wav.writeUInt32LE(data, 40)
  for (let i = 0; i < frames; i++) {
    for (let c = 0; c < channels; c++) wav.writeInt16LE(at(i), 44 + (i * channels + c) * 2)
  }
  return wav
}

// A short silent PCM WAV file: 16-bit mono at 8 kHz.
export function silentWav(samples = 800): Buffer {
  return pcmWav(8000, 1, samples, () => 0)
}

// A quiet 440 Hz stereo tone, 16-bit, at the given rate.
export function toneWav(sampleRate: number, seconds: number): Buffer {
  return pcmWav(sampleRate, 2, Math.round(sampleRate * seconds), (i) => Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / sampleRate)))
}
