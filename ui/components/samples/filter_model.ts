import type { LocationQuery } from 'vue-router'

export type SampleType = 'loop' | 'one_shot'

export interface FilterModel {
  tags: number[]
  bpm: [number, number]
  searchTerm: string
  key: string | null
  sample_type: SampleType | null
}

export const BPM_OPEN_MIN = 0
export const BPM_OPEN_MAX = 200

export function defaultFilterModel(): FilterModel {
  return { tags: [], bpm: [BPM_OPEN_MIN, BPM_OPEN_MAX], searchTerm: '', key: null, sample_type: null }
}

export function cloneFilterModel(model: FilterModel): FilterModel {
  return { ...model, tags: [...model.tags], bpm: [model.bpm[0], model.bpm[1]] }
}

export function isBpmOpen(bpm: readonly [number, number]): boolean {
  return bpm[0] === BPM_OPEN_MIN && bpm[1] === BPM_OPEN_MAX
}

export function isFilterActive(model: FilterModel): boolean {
  return model.tags.length > 0 || !isBpmOpen(model.bpm) || model.searchTerm !== '' || !!model.key || !!model.sample_type
}

export function sortedTags(tags: readonly number[]): string {
  return [...tags].sort((a, b) => a - b).join(',')
}

// Tempo is left out: it has its own working copy and commits only through "Применить".
export function sameSelection(a: FilterModel, b: FilterModel): boolean {
  return (
    sortedTags(a.tags) === sortedTags(b.tags) &&
    a.searchTerm === b.searchTerm &&
    a.key === b.key &&
    a.sample_type === b.sample_type
  )
}

export function sameFilters(a: FilterModel, b: FilterModel): boolean {
  return sameSelection(a, b) && a.bpm[0] === b.bpm[0] && a.bpm[1] === b.bpm[1]
}

// True when more than half of the positions (over the longer text) hold different characters.
export function textChangedALot(previous: string, next: string): boolean {
  if (!previous || !next) return false
  const length = Math.max(previous.length, next.length)
  let different = 0
  for (let i = 0; i < length; i++) if (previous[i] !== next[i]) different++
  return different > length / 2
}

export type FilterQuery = Record<string, string>

export function filterToQuery(model: FilterModel): FilterQuery {
  const query: FilterQuery = {}
  if (model.searchTerm) query.q = model.searchTerm
  if (model.tags.length) query.tags = model.tags.join(',')
  if (model.bpm[0] !== BPM_OPEN_MIN) query.bpm_min = String(model.bpm[0])
  if (model.bpm[1] !== BPM_OPEN_MAX) query.bpm_max = String(model.bpm[1])
  if (model.key) query.key = model.key
  if (model.sample_type) query.sample_type = model.sample_type
  return query
}

function first(value: LocationQuery[string] | undefined): string | undefined {
  const v = Array.isArray(value) ? value[0] : value
  return v ?? undefined
}

function bound(value: string | undefined, fallback: number): number {
  const n = value === undefined ? NaN : parseInt(value, 10)
  return Number.isNaN(n) || n === 0 ? fallback : n
}

export function filterFromQuery(query: LocationQuery): FilterModel {
  const tags = (first(query.tags) ?? '')
    .split(',')
    .filter((piece) => piece !== '')
    .map(Number)
    .filter((id) => !Number.isNaN(id))
  const type = first(query.sample_type)
  return {
    tags,
    bpm: [bound(first(query.bpm_min), BPM_OPEN_MIN), bound(first(query.bpm_max), BPM_OPEN_MAX)],
    searchTerm: first(query.q) ?? '',
    key: first(query.key) || null,
    sample_type: type === 'loop' || type === 'one_shot' ? type : null,
  }
}

export interface SampleSearchFilters {
  q?: string
  tags?: number[]
  bpm_min?: number
  bpm_max?: number
  key?: string
  sample_type?: SampleType
  pack_id?: string
}

export function filterToSearch(model: FilterModel, packId?: string): SampleSearchFilters {
  const search: SampleSearchFilters = {}
  if (model.searchTerm) search.q = model.searchTerm
  if (model.tags.length) search.tags = [...model.tags]
  if (model.bpm[0] !== BPM_OPEN_MIN) search.bpm_min = model.bpm[0]
  if (model.bpm[1] !== BPM_OPEN_MAX) search.bpm_max = model.bpm[1]
  if (model.key) search.key = model.key
  if (model.sample_type) search.sample_type = model.sample_type
  if (packId) search.pack_id = packId
  return search
}
