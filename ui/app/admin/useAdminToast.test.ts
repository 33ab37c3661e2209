import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useAdminToast } from './useAdminToast'

describe('useAdminToast', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => {
    useAdminToast().toasts.value = []
    vi.useRealTimers()
  })

  it('removes each toast 3.5 s after it appeared', () => {
    const { toasts, toast } = useAdminToast()
    toast('first', 'ok')
    vi.advanceTimersByTime(1000)
    toast('second', 'err')
    expect(toasts.value.map((t) => t.message)).toEqual(['first', 'second'])
    vi.advanceTimersByTime(2500)
    expect(toasts.value.map((t) => t.message)).toEqual(['second'])
    vi.advanceTimersByTime(1000)
    expect(toasts.value).toEqual([])
  })

  it('shares one list, counts ids up and defaults to "info"', () => {
    const a = useAdminToast()
    const b = useAdminToast()
    a.toast('one')
    b.toast('two', 'err')
    const [first, second] = b.toasts.value
    expect(first.type).toBe('info')
    expect(second.id).toBe(first.id + 1)
    a.remove(first.id)
    expect(b.toasts.value.map((t) => t.message)).toEqual(['two'])
  })
})
