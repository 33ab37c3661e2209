import { describe, expect, it } from 'vitest'
import { thresholdHint } from './pack_tag_look'

describe('thresholdHint', () => {
  // Slider steps arrive with float noise: 0.1 + 0.05 * 10 is 0.6000000000000001 and still the middle range.
  it.each([
    [0.1, 'Много тегов, выше шум'],
    [0.2, 'Много тегов, выше шум'],
    [0.25, 'Баланс точности и охвата'],
    [0.1 + 0.05 * 10, 'Баланс точности и охвата'],
    [0.65, 'Мало тегов, выше точность'],
    [0.9, 'Мало тегов, выше точность'],
  ])('%f → %s', (value, hint) => {
    expect(thresholdHint(value, 'Баланс точности и охвата')).toBe(hint)
  })
})
