import { describe, expect, it } from 'vitest'
import type { Tag } from '@/stores/catalog_types'
import { distinctTags, groupTags } from './pack_tags'

const tag = (id: number, name: string, category: Tag['category']): Tag => ({ id, name, category })
const trap = tag(1, 'Trap', 'genre')
const piano = tag(2, 'Piano', 'instrument')
const dark = tag(3, 'Dark', 'mood')
const drill = tag(4, 'Drill', 'genre')
// A category this client does not know yet, as a newer server may send.
const odd = { id: 5, name: 'Tape', category: 'texture' } as unknown as Tag

describe('pack tags', () => {
  it('collects each tag once, by id, in the order of first occurrence', () => {
    const samples = [{ tags: [piano, trap] }, { tags: null }, { tags: [trap, { ...dark, name: 'Dark' }, piano] }, {}, { tags: [dark] }]
    expect(distinctTags(samples).map((t) => t.id)).toEqual([2, 1, 3])
  })

  it.each([
    ['', [['Жанр', ['Trap', 'Drill']], ['Инструмент', ['Piano']], ['texture', ['Tape']], ['Настроение', ['Dark']]]],
    ['R', [['Жанр', ['Trap', 'Drill']], ['Настроение', ['Dark']]]],
    ['ap', [['Жанр', ['Trap']], ['texture', ['Tape']]]],
    ['нет', []],
  ])('groups by first occurrence of the category, filtered by %j', (filter, groups) => {
    const shown = groupTags([trap, piano, odd, drill, dark], filter).map((g) => [g.label, g.tags.map((t) => t.name)])
    expect(shown).toEqual(groups)
  })
})
