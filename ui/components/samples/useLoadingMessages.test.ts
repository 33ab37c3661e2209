import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, ref } from 'vue'
import { LOADING_MESSAGES } from './loading_messages'
import { useLoadingMessages } from './useLoadingMessages'

describe('useLoadingMessages', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('fades out every 3 s, shows the next line 500 ms later, wraps to the first line, and stops with the view', () => {
    const active = ref(true)
    const scope = effectScope()
    const lines = scope.run(() => useLoadingMessages(active))!
    const first = lines.message()
    expect(LOADING_MESSAGES).toContain(first)
    vi.advanceTimersByTime(3000)
    expect(lines.visible.value).toBe(false)
    vi.advanceTimersByTime(500)
    expect([lines.visible.value, lines.index.value]).toEqual([true, 1])
    const seen = new Set([first, lines.message()])
    for (let i = 2; i < LOADING_MESSAGES.length; i++) {
      vi.advanceTimersByTime(3000)
      seen.add(lines.message())
    }
    expect(seen.size).toBe(LOADING_MESSAGES.length)
    vi.advanceTimersByTime(3000)
    expect(lines.index.value).toBe(0)
    scope.stop()
    vi.advanceTimersByTime(10_000)
    expect(lines.visible.value).toBe(false)
  })
})
