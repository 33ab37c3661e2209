import type { Tag } from '@/stores/catalog_types'

export const TAG_PAGE = 100

export interface TagPageAnswer {
  items: Tag[]
  total: number
}

/** Reads pages 1, 2, … until an empty or failed page, or until the total is held. */
export async function loadEveryTag(fetchPage: (page: number) => Promise<TagPageAnswer | null>): Promise<Tag[]> {
  const tags: Tag[] = []
  for (let page = 1; ; page++) {
    let answer: TagPageAnswer | null
    try {
      answer = await fetchPage(page)
    } catch {
      answer = null
    }
    if (!answer?.items.length) return tags
    tags.push(...answer.items)
    if (tags.length >= answer.total) return tags
  }
}
