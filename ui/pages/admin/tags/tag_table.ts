import { TAG_CATEGORIES } from '@/stores/catalog_types'
import type { Tint } from '@/components/admin/tints'

export const TAGS_PAGE_LIMIT = 50

export type TagCategory = (typeof TAG_CATEGORIES)[number]['category']
export type TagSort = 'approved_desc' | 'approved_asc' | 'total_desc' | 'name'

export const TAG_SORTS: { value: TagSort; label: string }[] = [
  { value: 'approved_desc', label: 'Популярные сначала' },
  { value: 'approved_asc', label: 'Редкие сначала' },
  { value: 'total_desc', label: 'По всего семплов' },
  { value: 'name', label: 'По названию' },
]

const CATEGORY_TINT: Record<TagCategory, Tint> = {
  genre: 'amber',
  instrument: 'sky',
  mood: 'violet',
  character: 'pink',
  other: 'muted',
}

export const ADMIN_TAG_CATEGORIES = TAG_CATEGORIES.map((c) => ({ ...c, tint: CATEGORY_TINT[c.category] }))

/** A category outside the vocabulary shows as "other". */
export function categoryLook(category: string) {
  return ADMIN_TAG_CATEGORIES.find((c) => c.category === category) ?? ADMIN_TAG_CATEGORIES[ADMIN_TAG_CATEGORIES.length - 1]
}

/** Width in percent of a tag's public-use bar against the largest count on the page; never invisible. */
export function usageBarPercent(approved: number, pageMax: number): number {
  return Math.max(2, Math.round((approved / Math.max(1, pageMax)) * 100))
}

export function usageBarTint(approved: number): 'muted' | 'amber' | 'accent' {
  if (approved === 0) return 'muted'
  return approved < 3 ? 'amber' : 'accent'
}

/** Pressing the "public" heading flips between most and least used. */
export function nextApprovedSort(current: TagSort): TagSort {
  return current === 'approved_desc' ? 'approved_asc' : 'approved_desc'
}

export interface PageSpan {
  first: number
  last: number
  pages: number
}

export function pageSpan(page: number, total: number, limit: number): PageSpan {
  return {
    first: (page - 1) * limit + 1,
    last: Math.min(page * limit, total),
    pages: Math.max(1, Math.ceil(total / limit)),
  }
}
