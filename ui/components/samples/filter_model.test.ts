import { describe, expect, it } from 'vitest'
import { defaultFilterModel, filterFromQuery, filterToQuery, filterToSearch, textChangedALot } from './filter_model'

describe('filterFromQuery', () => {
  it.each([
    ['tags with empty pieces', { tags: '3,,7' }, { tags: [3, 7] }],
    ['bpm_max of 0 reads as open', { bpm_max: '0' }, { bpm: [0, 200] }],
    ['unreadable bpm_min reads as open', { bpm_min: 'fast', bpm_max: '140' }, { bpm: [0, 140] }],
    ['preset is not a filter type', { sample_type: 'preset' }, { sample_type: null }],
    ['one_shot is', { sample_type: 'one_shot' }, { sample_type: 'one_shot' }],
    ['text and key', { q: 'kick', key: 'F#m' }, { searchTerm: 'kick', key: 'F#m' }],
  ])('%s', (_, query, expected) => {
    expect(filterFromQuery(query)).toEqual({ ...defaultFilterModel(), ...expected })
  })

  it('round-trips a full model through the address', () => {
    const model = { tags: [5, 2], bpm: [90, 140] as [number, number], searchTerm: 'dark pad', key: 'Am', sample_type: 'loop' as const }
    expect(filterToQuery(model)).toEqual({ q: 'dark pad', tags: '5,2', bpm_min: '90', bpm_max: '140', key: 'Am', sample_type: 'loop' })
    expect(filterFromQuery(filterToQuery(model))).toEqual(model)
  })

  it('writes nothing for the defaults', () => {
    expect(filterToQuery(defaultFilterModel())).toEqual({})
  })
})

describe('filterToSearch', () => {
  it('sends the tempo bounds only when they close the range', () => {
    expect(filterToSearch({ ...defaultFilterModel(), bpm: [0, 120] })).toEqual({ bpm_max: 120 })
    expect(filterToSearch({ ...defaultFilterModel(), bpm: [80, 200], tags: [1, 2, 3] }, 'p1')).toEqual({
      bpm_min: 80,
      tags: [1, 2, 3],
      pack_id: 'p1',
    })
  })
})

describe('textChangedALot', () => {
  it.each([
    ['kick', 'snare', true],
    ['kick', 'kicks', false],
    ['', 'snare', false],
    ['bass', 'base', false],
  ])('%s → %s', (a, b, expected) => {
    expect(textChangedALot(a, b)).toBe(expected)
  })
})
