import { describe, expect, it } from 'vitest'
import { keyShift, parseKey, previewTuning } from './preview_tuning'

describe('keyShift', () => {
  it.each([
    ['relative keys need no shift', 'Am', 'C', 0],
    ['relative keys, the other way', 'C', 'Am', 0],
    ['F# minor and A major are relative', 'F#m', 'A', 0],
    ['same key', 'Em', 'Em', 0],
    ['A minor to C minor: up three', 'Am', 'Cm', 3],
    ['C minor to A minor: down three', 'Cm', 'Am', -3],
    ['a tritone goes down six', 'C', 'F#', -6],
    ['five up stays up', 'C', 'F', 5],
    ['seven up is five down', 'C', 'G', -5],
    ['eleven up is one down', 'C', 'B', -1],
    ['flats read as their sharps', 'Bbm', 'A#m', 0],
    ['across the octave', 'B', 'C', 1],
    ['minor to major, not relative', 'Dm', 'D', -3],
  ])('%s (%s → %s)', (_, from, to, expected) => {
    expect(keyShift(from, to)).toBe(expected)
  })

  it.each([null, '', 'H', 'C##', 'Am7'])('an unreadable sample key %j gives no shift', (key) => {
    expect(keyShift(key, 'C')).toBeNull()
  })

  it('reads the catalogue spellings of a key', () => {
    expect([parseKey('C#m'), parseKey('Eb'), parseKey('a minor'), parseKey('G maj')]).toEqual([
      { pitch: 1, mode: 'minor' },
      { pitch: 3, mode: 'major' },
      { pitch: 9, mode: 'minor' },
      { pitch: 7, mode: 'major' },
    ])
  })
})

describe('previewTuning', () => {
  const project = { bpm: 100, key: 'Cm' }
  it.each([
    ['a loop in tempo and key', { sample_type: 'loop', bpm: 128, key: 'Am' }, { rate: 100 / 128, semitones: 3, tempoLabel: '128 → 100 BPM', pitchLabel: '+3 пт' }],
    ['a loop already in the project tempo', { sample_type: 'loop', bpm: 100, key: 'Dm' }, { rate: 1, semitones: -2, tempoLabel: null, pitchLabel: '−2 пт' }],
    ['a loop without a key: tempo only', { sample_type: 'loop', bpm: 120, key: null }, { rate: 100 / 120, semitones: 0, tempoLabel: '120 → 100 BPM', pitchLabel: null }],
    ['a one-shot: key only, its tempo kept', { sample_type: 'one_shot', bpm: 128, key: 'D' }, { rate: 1, semitones: 1, tempoLabel: null, pitchLabel: '+1 пт' }],
    ['a loop in a relative key and the same tempo: nothing', { sample_type: 'loop', bpm: 100, key: 'D#' }, null],
    ['neither tempo nor key: nothing', { sample_type: 'loop', bpm: null, key: null }, null],
    ['a zero tempo is unknown', { sample_type: 'loop', bpm: 0, key: 'Cm' }, null],
  ] as const)('%s', (_, sample, expected) => {
    expect(previewTuning(sample, project)).toEqual(expected)
  })
})
