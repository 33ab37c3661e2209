import { afterEach, describe, expect, it, vi } from 'vitest'
import type { AudioDecoder } from './audio_decoding'
import { coverSize } from './cover_webp'
import { reencodeAsWav, MAX_REENCODE_BYTES } from './reencode_as_wav'
import { guessSampleType } from './sample_type_guess'
import { titleFromFilename } from './sample_title'
import { REFUSAL_TEXTS, screenAudioFiles } from './screen_audio_files'
import { encodeWav16 } from './wav_layout'
import { withRetry } from './with_retry'

function bytes(...parts: (string | number[])[]): Uint8Array<ArrayBuffer> {
  const out: number[] = []
  for (const part of parts) out.push(...(typeof part === 'string' ? Array.from(part, (c) => c.charCodeAt(0)) : part))
  return new Uint8Array(out)
}

function u32(value: number): number[] {
  return [value & 0xff, (value >>> 8) & 0xff, (value >>> 16) & 0xff, (value >>> 24) & 0xff]
}

function file(content: Uint8Array<ArrayBuffer> | string, name: string, type = ''): File {
  return new File([content], name, { type })
}

// A 16-bit PCM WAV of one silent stereo frame per entry of `frames`, with an honest RIFF size.
function smallWav(frames = 4): Uint8Array<ArrayBuffer> {
  return new Uint8Array(encodeWav16([new Float32Array(frames), new Float32Array(frames)], 48_000))
}

describe('encodeWav16', () => {
  it('writes the 16-bit PCM layout byte for byte', () => {
    const left = new Float32Array([0, 0.5, -1, 1])
    const right = new Float32Array([-0.5, 1.5, -1.5, 0.25])
    const wav = new Uint8Array(encodeWav16([left, right], 44_100))
    const expected = bytes(
      'RIFF', u32(36 + 16), 'WAVE', 'fmt ', u32(16), [1, 0], [2, 0], u32(44_100), u32(44_100 * 4), [4, 0], [16, 0],
      'data', u32(16),
      // frames interleaved: L0 R0 L1 R1 …; 0.5·32768 = 16384; 1.0 clamps to 32767, −1.5 to −32768
      [0, 0], [0x00, 0xc0], [0x00, 0x40], [0xff, 0x7f], [0x00, 0x80], [0x00, 0x80], [0xff, 0x7f], [0x00, 0x20],
    )
    expect(wav).toEqual(expected)
  })

  it('truncates toward zero', () => {
    const wav = new DataView(encodeWav16([new Float32Array([0.00005, -0.00005, -0.99999])], 8000))
    expect([wav.getInt16(44, true), wav.getInt16(46, true), wav.getInt16(48, true)]).toEqual([1, -1, -32767])
  })
})

describe('reencodeAsWav', () => {
  // The browser's decoder stands behind this seam; here it hands back three frames per requested rate step.
  const decoder = vi.fn<AudioDecoder>(async (_bytes, sampleRate) => ({
    sampleRate: sampleRate ?? 48_000,
    channels: [new Float32Array([0.5, 0, -0.5]), new Float32Array([0, 0, 0])],
  }))
  afterEach(() => decoder.mockClear())

  it('re-encodes a creator WAV at 44.1 kHz under its own name', async () => {
    const source = file(smallWav(), 'Kick 01.WAV', 'audio/x-wav')
    const result = await reencodeAsWav(source, 'creator', decoder)
    expect(decoder).toHaveBeenCalledWith(expect.any(ArrayBuffer), 44_100)
    expect(decoder.mock.calls[0][0].byteLength).toBe(source.size)
    expect([result.name, result.type]).toEqual(['Kick 01.WAV', 'audio/wav'])
    const view = new DataView(await result.arrayBuffer())
    expect([view.getUint32(24, true), view.getUint16(22, true), view.getUint16(34, true)]).toEqual([44_100, 2, 16])
    expect(view.getInt16(44, true)).toBe(16384)
  })

  it.each([
    ['a creator MP3 is left alone', file(bytes('ID3', [3, 0, 0, 0, 0, 0, 0, 0, 0]), 'beat.mp3', 'audio/mpeg'), 'creator'],
    ['an undecodable file goes up as it is', file(bytes('RIFF', u32(4), 'WAVE'), 'bad.wav'), 'creator'],
  ] as const)('%s', async (_, source, variant) => {
    if (source.name === 'bad.wav') decoder.mockRejectedValueOnce(new Error('EncodingError'))
    expect(await reencodeAsWav(source, variant, decoder)).toBe(source)
  })

  it('keeps a file too big to decode in memory unchanged', async () => {
    const big = file(smallWav(), 'huge.wav')
    Object.defineProperty(big, 'size', { value: MAX_REENCODE_BYTES + 1 })
    expect(await reencodeAsWav(big, 'creator', decoder)).toBe(big)
    expect(decoder).not.toHaveBeenCalled()
  })

  it.each([
    ['Kick 01.mp3', 'Kick 01.wav'],
    ['Pad.FLAC', 'Pad.wav'],
    ['loop.aiff', 'loop.wav'],
    ['take.wav', 'take.wav'],
    ['noext', 'noext'],
  ])('administrators get every file at the output rate: %s → %s', async (name, expected) => {
    const result = await reencodeAsWav(file(smallWav(), name), 'admin', decoder)
    expect(decoder).toHaveBeenCalledWith(expect.any(ArrayBuffer), undefined)
    expect(result.name).toBe(expected)
    expect(new DataView(await result.arrayBuffer()).getUint32(24, true)).toBe(48_000)
  })
})

describe('screenAudioFiles', () => {
  const cases: { name: string; content: Uint8Array<ArrayBuffer>; type?: string; reason: string | null }[] = [
    { name: 'loop.wav', content: smallWav(), reason: null },
    { name: 'id3.mp3', content: bytes('ID3', [4, 0, 0, 0, 0, 0, 0, 0, 0]), reason: null },
    { name: 'frame.mp3', content: bytes([0xff, 0xfb, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0]), reason: null },
    { name: 'lead.flac', content: bytes('fLaC', [0, 0, 0, 34, 0, 0, 0, 0]), reason: null },
    { name: 'noext', type: 'audio/ogg', content: bytes('OggS', [0, 2, 0, 0, 0, 0, 0, 0]), reason: null },
    { name: 'pad.aif', content: bytes('FORM', u32(4), 'AIFF'), reason: null },
    { name: 'vox.m4a', content: bytes(u32(32), 'ftypM4A '), reason: null },
    { name: 'streamed.wav', content: bytes('RIFF', u32(0xffffffff), 'WAVEfmt '), reason: null },
    { name: '.DS_Store', type: 'audio/wav', content: smallWav(), reason: REFUSAL_TEXTS.hidden },
    { name: '.wav', content: smallWav(), reason: REFUSAL_TEXTS.hidden },
    { name: 'notes.txt', type: 'text/plain', content: bytes('RIFF'), reason: REFUSAL_TEXTS.notAudio },
    { name: 'beat.mp3', content: bytes('just some plain text'), reason: REFUSAL_TEXTS.unknownFormat },
    { name: 'short.mp3', content: bytes([0xff]), reason: REFUSAL_TEXTS.unknownFormat },
    { name: 'empty.wav', content: new Uint8Array(), reason: REFUSAL_TEXTS.empty },
    { name: 'cut.wav', content: smallWav(100).subarray(0, 60), reason: REFUSAL_TEXTS.truncatedWav },
  ]

  it('passes audio by name or type and signature, and says why the rest is refused', async () => {
    const files = cases.map((c) => file(c.content, c.name, c.type))
    const { passed, refused } = await screenAudioFiles(files)
    expect(passed.map((f) => f.name)).toEqual(cases.filter((c) => c.reason === null).map((c) => c.name))
    expect(refused.map((r) => [r.file.name, r.reason])).toEqual(
      cases.filter((c) => c.reason !== null).map((c) => [c.name, c.reason]),
    )
  })

  it('refuses a file whose head cannot be read', async () => {
    const broken = file(smallWav(), 'gone.wav')
    broken.slice = () => ({ arrayBuffer: () => Promise.reject(new Error('NotReadableError')) }) as unknown as Blob
    expect((await screenAudioFiles([broken])).refused).toEqual([{ file: broken, reason: REFUSAL_TEXTS.unreadable }])
  })
})

describe('guessSampleType', () => {
  it.each([
    ['Kick One Shot 01.wav', 'one_shot'],
    ['one-shot.wav', 'one_shot'],
    ['ONESHOT.wav', 'one_shot'],
    ['what.wav', 'one_shot'],
    ['Riser FX.wav', 'one_shot'],
    ['Pad Loop.wav', 'loop'],
    ['Synth Sound A.wav', 'preset'],
    ['synth_sound.fxp', 'one_shot'],
    ['Lead Patch.wav', 'preset'],
    ['Piano Instrument.wav', 'preset'],
    ['synth lead.wav', 'loop'],
  ])('%s → %s', (name, type) => {
    expect(guessSampleType(name)).toBe(type)
  })
})

describe('titleFromFilename', () => {
  it.each([
    ['Kick One Shot 01.wav', 'Kick_One_Shot_01'],
    ['Pad  \t Loop.FLAC', 'Pad_Loop'],
    ['notes.txt', 'notes.txt'],
    ['already_clean', 'already_clean'],
  ])('creator: %s → %s', (name, title) => {
    expect(titleFromFilename(name, 'creator')).toBe(title)
  })

  const handles = ['@drumchannel', '@loops.hub']
  it.each([
    ['@drumchannel - Kick 01.mp3', 'Kick_01'],
    ['@DrumChannel.wav', 'sample'],
    ['Snare__@loops.hub__02.wav', 'Snare_02'],
    ['loopsXhub Snare.wav', 'loopsXhub_Snare'],
    ['-_ Clap 3 _-.ogg', 'Clap_3'],
    ['---.wav', 'sample'],
  ])('admin: %s → %s', (name, title) => {
    expect(titleFromFilename(name, 'admin', handles)).toBe(title)
  })
})

describe('coverSize', () => {
  it.each([
    [1600, 1200, 800, 600],
    [400, 300, 400, 300],
    [1000, 3000, 267, 800],
    [801, 801, 800, 800],
  ])('%i × %i → %i × %i', (w, h, width, height) => {
    expect(coverSize(w, h)).toEqual({ width, height })
  })
})

describe('withRetry', () => {
  afterEach(() => vi.useRealTimers())

  it('retries back to back and yields the first success', async () => {
    vi.useFakeTimers()
    const action = vi.fn().mockRejectedValueOnce(new Error('one')).mockRejectedValueOnce(new Error('two')).mockResolvedValue('ok')
    // No timer is ever advanced: a pause between attempts would hang here.
    await expect(withRetry(action)).resolves.toBe('ok')
    expect(action).toHaveBeenCalledTimes(3)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('fails with the third error after three failures and tries no more', async () => {
    const action = vi.fn().mockRejectedValueOnce(new Error('one')).mockRejectedValueOnce(new Error('two'))
      .mockRejectedValueOnce(new Error('three')).mockResolvedValue('late')
    await expect(withRetry(action)).rejects.toThrow('three')
    expect(action).toHaveBeenCalledTimes(3)
  })
})
