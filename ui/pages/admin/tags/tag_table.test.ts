import { describe, expect, it } from 'vitest'
import { categoryLook, nextApprovedSort, pageSpan, usageBarPercent, usageBarTint } from './tag_table'

describe('usage bar', () => {
  it.each([
    // approved, page max, width, tint
    [0, 10, 2, 'muted'],
    [2, 10, 20, 'amber'],
    [3, 10, 30, 'accent'],
    [10, 10, 100, 'accent'],
    [0, 0, 2, 'muted'],
    [1, 200, 2, 'amber'],
  ] as const)('%i of at most %i is %i%% wide and %s', (approved, max, width, tint) => {
    expect(usageBarPercent(approved, max)).toBe(width)
    expect(usageBarTint(approved)).toBe(tint)
  })
})

describe('pageSpan', () => {
  it.each([
    [1, 0, { first: 1, last: 0, pages: 1 }],
    [1, 50, { first: 1, last: 50, pages: 1 }],
    [2, 51, { first: 51, last: 51, pages: 2 }],
    [3, 140, { first: 101, last: 140, pages: 3 }],
  ])('page %i of %i rows', (page, total, span) => {
    expect(pageSpan(page, total, 50)).toEqual(span)
  })
})

describe('sorting and categories', () => {
  it('flips the public-count sort from any order to most used first, then least used', () => {
    expect(nextApprovedSort('name')).toBe('approved_desc')
    expect(nextApprovedSort('approved_desc')).toBe('approved_asc')
    expect(nextApprovedSort('approved_asc')).toBe('approved_desc')
  })

  it('shows an unknown category as "other"', () => {
    expect(categoryLook('tempo')).toMatchObject({ category: 'other', label: 'Другое' })
    expect(categoryLook('instrument')).toMatchObject({ label: 'Инструмент', tint: 'sky' })
  })
})
