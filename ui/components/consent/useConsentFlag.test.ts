import { beforeEach, describe, expect, it } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { CONSENT_KEY, useConsentFlag } from './useConsentFlag'

function readFlag() {
  const scope = effectScope()
  const flag = scope.run(useConsentFlag)!
  return { flag, stop: () => scope.stop() }
}

describe('useConsentFlag', () => {
  beforeEach(() => localStorage.clear())

  it('reads a missing flag as false and stores "false"', () => {
    const { flag, stop } = readFlag()
    expect(flag.value).toBe(false)
    expect(localStorage.getItem(CONSENT_KEY)).toBe('false')
    stop()
  })

  it.each([
    ['true', true],
    ['false', false],
  ])('reads a stored "%s"', (stored, expected) => {
    localStorage.setItem(CONSENT_KEY, stored)
    const { flag, stop } = readFlag()
    expect(flag.value).toBe(expected)
    stop()
  })

  it('stores acceptance as "true" for later starts', async () => {
    const first = readFlag()
    first.flag.value = true
    await nextTick()
    first.stop()
    expect(localStorage.getItem(CONSENT_KEY)).toBe('true')
    const later = readFlag()
    expect(later.flag.value).toBe(true)
    later.stop()
  })
})
