import type { components } from '@/api/schema'

export type EventSeries = components['schemas']['EventSeries']
export type SearchSeries = components['schemas']['SearchSeries']
export type Granularity = 'hour' | 'day' | 'week' | 'month'
export type StatsRange = '7d' | '30d' | '90d' | 'custom'

export const RANGE_DAYS: Record<Exclude<StatsRange, 'custom'>, number> = { '7d': 7, '30d': 30, '90d': 90 }

export interface TrendSeries {
  categories: string[]
  favorites: number[]
  downloads: number[]
  search: number[]
}

// A missing or malformed figure counts as nothing rather than poisoning a sum.
const asCount = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0)

/** Lines the three series up on the union of their periods, 0 where a series has no item. */
export function mergeTrends(favorites?: EventSeries, downloads?: EventSeries, search?: SearchSeries): TrendSeries {
  const all = [favorites, downloads, search]
  const categories = [...new Set(all.flatMap((s) => s?.items.map((i) => i.period_start) ?? []))].sort()
  const along = (series?: EventSeries | SearchSeries) => {
    const byPeriod = new Map(series?.items.map((i) => [i.period_start, asCount(i.count)]))
    return categories.map((c) => byPeriod.get(c) ?? 0)
  }
  return { categories, favorites: along(favorites), downloads: along(downloads), search: along(search) }
}

export interface StatsTotals {
  favorites: number
  downloads: number
  searches: number
  distinctQueries: number
}

export function sumTotals(favorites?: EventSeries, downloads?: EventSeries, search?: SearchSeries): StatsTotals {
  const sum = (items: readonly unknown[] | undefined) => (items ?? []).reduce<number>((total, v) => total + asCount(v), 0)
  return {
    favorites: sum(favorites?.items.map((i) => i.count)),
    downloads: sum(downloads?.items.map((i) => i.count)),
    searches: sum(search?.items.map((i) => i.count)),
    distinctQueries: sum(search?.items.map((i) => i.distinct_queries)),
  }
}

/** The axis label of a period: hours carry the hour, months the year. */
export function periodLabel(periodStart: string, granularity: Granularity): string {
  const at = new Date(periodStart)
  if (Number.isNaN(at.getTime())) return periodStart
  const month = at.toLocaleString('en-US', { month: 'short' })
  if (granularity === 'hour') return `${month} ${at.getDate()} ${String(at.getHours()).padStart(2, '0')}`
  if (granularity === 'month') return `${month} ${String(at.getFullYear() % 100).padStart(2, '0')}`
  return `${month} ${at.getDate()}`
}

/** A date as YYYY-MM-DD in local time. */
export function localDate(at: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`
}

export function rangeDates(range: Exclude<StatsRange, 'custom'>, today: Date): { from: string; to: string } {
  const from = new Date(today.getFullYear(), today.getMonth(), today.getDate() - RANGE_DAYS[range])
  return { from: localDate(from), to: localDate(today) }
}

/** The period query: dates as typed and trimmed, each left out when empty. */
export function periodQuery(from: string, to: string): { from_ts?: string; to_ts?: string } {
  const query: { from_ts?: string; to_ts?: string } = {}
  if (from.trim()) query.from_ts = from.trim()
  if (to.trim()) query.to_ts = to.trim()
  return query
}
