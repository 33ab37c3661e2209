import { describe, expect, it } from 'vitest'
import { mergeTrends, periodLabel, periodQuery, rangeDates, sumTotals, type EventSeries, type SearchSeries } from './stats_series'

const series = (items: [string, number][]): EventSeries => ({
  items: items.map(([period_start, count]) => ({ period_start, count })),
  from_ts: '2026-01-01T00:00:00Z',
  to_ts: '2026-01-31T00:00:00Z',
})
const searches = (items: [string, number, number][]): SearchSeries => ({
  items: items.map(([period_start, count, distinct_queries]) => ({ period_start, count, distinct_queries })),
  from_ts: '2026-01-01T00:00:00Z',
  to_ts: '2026-01-31T00:00:00Z',
})

const D1 = '2026-01-01T00:00:00Z'
const D2 = '2026-01-02T00:00:00Z'
const D3 = '2026-01-03T00:00:00Z'

describe('mergeTrends', () => {
  it('puts every period of any series on the axis, sorted, with 0 where a series has a gap', () => {
    const merged = mergeTrends(
      series([[D3, 4], [D1, 1]]),
      series([[D2, 7]]),
      searches([[D1, 3, 2]]),
    )
    expect(merged).toEqual({
      categories: [D1, D2, D3],
      favorites: [1, 0, 4],
      downloads: [0, 7, 0],
      search: [3, 0, 0],
    })
  })

  it('draws an empty axis while answers are missing', () => {
    expect(mergeTrends(undefined, series([]), undefined)).toEqual({ categories: [], favorites: [], downloads: [], search: [] })
  })
})

describe('sumTotals', () => {
  it('sums each series and counts a value that is not a number as 0', () => {
    const bad = series([[D1, 2]])
    ;(bad.items[0] as { count: unknown }).count = 'x'
    const totals = sumTotals(series([[D1, 2], [D2, 3]]), bad, searches([[D1, 5, 2], [D2, 1, 1]]))
    expect(totals).toEqual({ favorites: 5, downloads: 0, searches: 6, distinctQueries: 3 })
  })
})

describe('periodLabel', () => {
  const at = new Date(2026, 2, 5, 7).toISOString()
  it.each([
    ['hour', 'Mar 5 07'],
    ['day', 'Mar 5'],
    ['week', 'Mar 5'],
    ['month', 'Mar 26'],
  ] as const)('labels a %s period as %s', (granularity, label) => {
    expect(periodLabel(at, granularity)).toBe(label)
  })
})

describe('rangeDates and periodQuery', () => {
  it('counts the range back from today in local dates, across a month end', () => {
    expect(rangeDates('7d', new Date(2026, 2, 3, 23, 30))).toEqual({ from: '2026-02-24', to: '2026-03-03' })
    expect(rangeDates('90d', new Date(2026, 0, 15))).toEqual({ from: '2025-10-17', to: '2026-01-15' })
  })

  it('trims the dates and leaves out empty ones', () => {
    expect(periodQuery(' 2026-01-01 ', '')).toEqual({ from_ts: '2026-01-01' })
    expect(periodQuery('  ', '')).toEqual({})
  })
})
