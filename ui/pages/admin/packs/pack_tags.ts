import { TAG_CATEGORIES, type Tag } from '@/stores/catalog_types'

export interface TagGroup {
  category: string
  label: string
  tags: Tag[]
}

/** The tags of a pack's samples, each once, in the order they first occur. */
export function distinctTags(samples: readonly { tags?: readonly Tag[] | null }[]): Tag[] {
  const seen = new Map<number, Tag>()
  for (const sample of samples) for (const tag of sample.tags ?? []) if (!seen.has(tag.id)) seen.set(tag.id, tag)
  return [...seen.values()]
}

/** A category's label; one outside the vocabulary shows its own value. */
export function categoryLabel(category: string): string {
  return TAG_CATEGORIES.find((c) => c.category === category)?.label ?? category
}

/** The tags whose name holds the filter (any letter case), grouped by category in the order each first occurs. */
export function groupTags(tags: readonly Tag[], filter: string): TagGroup[] {
  const needle = filter.toLowerCase()
  const groups = new Map<string, TagGroup>()
  for (const tag of tags) {
    if (!tag.name.toLowerCase().includes(needle)) continue
    let group = groups.get(tag.category)
    if (!group) groups.set(tag.category, (group = { category: tag.category, label: categoryLabel(tag.category), tags: [] }))
    group.tags.push(tag)
  }
  return [...groups.values()]
}
