import { describe, expect, it } from 'vitest'
import { buildQueryString } from './query_string'

describe('buildQueryString', () => {
  it.each([
    [{ page: 2, q: null, tags: ['a', 'b'], key: [] }, 'page=2&tags=a&tags=b'],
    [{ q: 'drum & bass', bpm_min: 0 }, 'q=drum%20%26%20bass&bpm_min=0'],
    [{ filter: { status: 'pending', owner: 'me' } }, 'filter%5Bstatus%5D=pending&filter%5Bowner%5D=me'],
    [{ missing: undefined }, ''],
    [{ flag: false }, 'flag=false'],
  ])('%j → %s', (query, expected) => {
    expect(buildQueryString(query)).toBe(expected)
  })
})
