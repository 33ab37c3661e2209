import { describe, expect, it } from 'vitest'
import { formatBpm, formatLength } from './library_format'

describe('formatLength', () => {
  it.each([
    [0, '0:00'],
    [0.4, '0:00'],
    [9.6, '0:10'],
    [65.2, '1:05'],
    [600, '10:00'],
  ])('%s s reads %s', (seconds, text) => expect(formatLength(seconds)).toBe(text))
})

describe('formatBpm', () => {
  it.each([
    [null, ''],
    [128, '128'],
    [90.54, '90.5'],
  ])('%s reads "%s"', (bpm, text) => expect(formatBpm(bpm)).toBe(text))
})
