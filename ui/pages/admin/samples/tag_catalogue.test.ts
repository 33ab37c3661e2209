import { describe, expect, it } from 'vitest'
import type { Tag } from '@/stores/catalog_types'
import { loadEveryTag, type TagPageAnswer } from './tag_catalogue'

const tag = (id: number): Tag => ({ id, name: `t${id}`, category: 'other' })

describe('loadEveryTag', () => {
  it.each<[string, (page: number) => TagPageAnswer | null | 'throw', number[], number]>([
    ['stops once the total is held', (p) => ({ items: [tag(p * 10), tag(p * 10 + 1)], total: 4 }), [10, 11, 20, 21], 2],
    ['stops at an empty page even if the total says more', (p) => (p < 3 ? { items: [tag(p)], total: 9 } : { items: [], total: 9 }), [1, 2], 3],
    ['keeps what it has when a page fails', (p) => (p === 1 ? { items: [tag(1)], total: 5 } : null), [1], 2],
    ['keeps what it has when a page throws', (p) => (p === 1 ? { items: [tag(1)], total: 5 } : 'throw'), [1], 2],
  ])('%s', async (_, answer, ids, pagesAsked) => {
    const asked: number[] = []
    const tags = await loadEveryTag(async (page) => {
      asked.push(page)
      const a = answer(page)
      if (a === 'throw') throw new Error('offline')
      return a
    })
    expect(tags.map((t) => t.id)).toEqual(ids)
    expect(asked).toEqual(Array.from({ length: pagesAsked }, (_, i) => i + 1))
  })
})
