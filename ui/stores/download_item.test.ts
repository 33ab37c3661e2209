import { describe, expect, it } from 'vitest'
import { musicalFacts } from './download_item'

describe('musicalFacts', () => {
  it.each([
    [{}, {}],
    [{ bpm: null, key: null, tags: [] }, {}],
    [{ bpm: 0, key: '' }, {}],
    [{ bpm: 127.6, key: 'A#m' }, { bpm: 128, key: 'A#m' }],
    [
      {
        tags: [
          { name: 'Kick', category: 'instrument' },
          { name: 'House', category: 'genre' },
          { name: 'Techno', category: 'genre' },
        ],
      },
      { genre: 'House' },
    ],
  ])('%j gives %j', (sample, facts) => expect(musicalFacts(sample)).toEqual(facts))
})
