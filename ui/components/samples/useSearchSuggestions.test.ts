import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import { SUGGEST_DELAY_MS, useSearchSuggestions } from './useSearchSuggestions'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

const answer = { data: { tags: [{ id: 1, name: 'kick', category: 'instrument' }], samples: [{ id: 's1', title: 'Kick_01' }] } }

async function typed(text: ReturnType<typeof ref<string>>, value: string) {
  text.value = value
  await nextTick()
}

describe('search suggestions', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    api.GET.mockReset()
  })
  afterEach(() => vi.useRealTimers())

  it('lists tags first, then sample titles, after the pause in typing', async () => {
    api.GET.mockResolvedValue(answer)
    const text = ref('')
    const s = useSearchSuggestions(text)
    await typed(text, 'ki')
    expect(api.GET).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS)
    expect(s.entries.value.map((e) => e.label)).toEqual(['#kick', 'Kick_01'])
    expect(s.open.value).toBe(true)
  })

  it.each([
    ['before the pause ends', 0],
    ['while the answer is on its way', SUGGEST_DELAY_MS],
  ])('stays closed when hidden %s, until the text changes', async (_, elapsed) => {
    let release: (v: typeof answer) => void = () => undefined
    api.GET.mockImplementation(() => new Promise((r) => (release = r)))
    const text = ref('')
    const s = useSearchSuggestions(text)
    await typed(text, 'kick')
    await vi.advanceTimersByTimeAsync(elapsed)
    s.hide()
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS)
    release(answer)
    await vi.runAllTimersAsync()
    expect([s.open.value, s.loading.value]).toEqual([false, false])

    api.GET.mockResolvedValue(answer)
    await typed(text, 'kicks')
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS)
    expect(s.open.value).toBe(true)
  })

  it('looks nothing up for text set while the field is not being typed in', async () => {
    api.GET.mockResolvedValue(answer)
    const text = ref('')
    let focused = false
    const s = useSearchSuggestions(text, () => focused)
    await typed(text, 'kick')
    await vi.runAllTimersAsync()
    expect(api.GET).not.toHaveBeenCalled()
    expect(s.open.value).toBe(false)

    focused = true
    await typed(text, 'kicks')
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS)
    expect(s.open.value).toBe(true)
  })
})
