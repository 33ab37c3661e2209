import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { PROCESSING_POLL_MS, usePackSamples } from './usePackSamples'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

const tag = (id: number, name: string) => ({ id, name, category: 'genre' })
const sample = (id: string, processing_status: string, tags = [tag(1, 'trap')]) => ({ id, processing_status, tags })
const page = (items: unknown[], total = items.length) => ({ data: { items, total, page: 1, total_pages: 1 } })

beforeEach(() => {
  vi.useFakeTimers()
  vi.clearAllMocks()
})
afterEach(() => vi.useRealTimers())

describe('usePackSamples', () => {
  it('collects chips in order once, and polls every 4 s only while something is processing', async () => {
    const scope = effectScope()
    const pack = scope.run(() => usePackSamples(() => 'p1'))!
    api.GET.mockResolvedValueOnce(page([sample('a', 'pending', [tag(1, 'trap'), tag(2, 'dark')]), sample('b', 'ready', [tag(2, 'dark')])], 2))
    await pack.load()
    expect(api.GET).toHaveBeenCalledWith('/api/v1/me/samples', { params: { query: { pack_id: 'p1', limit: 100, page: 1 } } })
    expect(pack.chips.value.map((c) => c.name)).toEqual(['trap', 'dark'])
    expect(pack.processingPending.value).toBe(true)

    api.GET.mockResolvedValueOnce(page([sample('a', 'ready', [tag(3, 'lofi')])]))
    await vi.advanceTimersByTimeAsync(PROCESSING_POLL_MS)
    expect(api.GET).toHaveBeenCalledTimes(2)
    // Rows take the fresh record; the chips stay as the author left them.
    expect(pack.samples.value.map((s) => [s.id, s.processing_status])).toEqual([['a', 'ready'], ['b', 'ready']])
    expect(pack.chips.value.map((c) => c.name)).toEqual(['trap', 'dark'])
    await vi.advanceTimersByTimeAsync(PROCESSING_POLL_MS * 3)
    expect(api.GET).toHaveBeenCalledTimes(2)
    scope.stop()
  })

  it('stops polling when the page goes away', async () => {
    const scope = effectScope()
    const pack = scope.run(() => usePackSamples(() => 'p1'))!
    api.GET.mockResolvedValue(page([sample('a', 'pending')]))
    await pack.load()
    await vi.advanceTimersByTimeAsync(PROCESSING_POLL_MS)
    expect(api.GET).toHaveBeenCalledTimes(2)
    scope.stop()
    await vi.advanceTimersByTimeAsync(PROCESSING_POLL_MS * 3)
    expect(api.GET).toHaveBeenCalledTimes(2)
  })

  it('appends the next page with its chips, and a load that fails starts over empty', async () => {
    const scope = effectScope()
    const pack = scope.run(() => usePackSamples(() => 'p1'))!
    api.GET.mockResolvedValueOnce(page([sample('a', 'ready')], 2))
    await pack.load()
    api.GET.mockResolvedValueOnce({ data: { items: [sample('b', 'ready', [tag(4, 'house')])], total: 2, page: 2, total_pages: 2 } })
    await pack.loadMore()
    expect([pack.samples.value.map((s) => s.id), pack.chips.value.map((c) => c.name)]).toEqual([['a', 'b'], ['trap', 'house']])
    await pack.loadMore()
    expect(api.GET.mock.calls.map(([, options]) => options.params.query.page)).toEqual([1, 2])
    api.GET.mockRejectedValueOnce(new TypeError('Failed to fetch'))
    await pack.load()
    expect([pack.samples.value, pack.chips.value, pack.loading.value]).toEqual([[], [], false])
    scope.stop()
  })
})
