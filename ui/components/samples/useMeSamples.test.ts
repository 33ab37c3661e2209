import { beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { ME_SAMPLES_PAGE_SIZE, useMeSamples } from './useMeSamples'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

const page = (ids: string[], n: number, total: number) => ({ data: { items: ids.map((id) => ({ id })), page: n, total, total_pages: total, limit: 1 } })
const settle = () => new Promise((resolve) => setTimeout(resolve))

describe('useMeSamples', () => {
  beforeEach(() => vi.resetAllMocks())

  it('loads page 1 of the pack, appends the next while more exist, and starts over when the refresh key moves', async () => {
    const refreshKey = ref(0)
    api.GET.mockResolvedValueOnce(page(['a'], 1, 2))
    const mine = effectScope().run(() => useMeSamples('p1', refreshKey))!
    expect(mine.isLoading.value).toBe(true)
    await settle()
    expect([mine.samples.value.map((s) => s.id), mine.isLoading.value, mine.canLoadMore.value]).toEqual([['a'], false, true])
    api.GET.mockResolvedValueOnce(page(['b'], 2, 2))
    await mine.loadMore()
    expect([mine.samples.value.map((s) => s.id), mine.canLoadMore.value]).toEqual([['a', 'b'], false])
    api.GET.mockResolvedValueOnce(page(['c'], 1, 1))
    refreshKey.value++
    await nextTick()
    await settle()
    expect(mine.samples.value.map((s) => s.id)).toEqual(['c'])
    expect(api.GET.mock.calls.map(([, options]) => options.params.query)).toEqual([
      { pack_id: 'p1', limit: ME_SAMPLES_PAGE_SIZE, page: 1 },
      { pack_id: 'p1', limit: ME_SAMPLES_PAGE_SIZE, page: 2 },
      { pack_id: 'p1', limit: ME_SAMPLES_PAGE_SIZE, page: 1 },
    ])
  })

  it('keeps the samples shown when a reload fails', async () => {
    const refreshKey = ref(0)
    api.GET.mockResolvedValueOnce(page(['a'], 1, 1))
    const mine = effectScope().run(() => useMeSamples('p1', refreshKey))!
    await settle()
    api.GET.mockRejectedValueOnce(new TypeError('Failed to fetch'))
    refreshKey.value++
    await nextTick()
    await settle()
    expect([mine.samples.value.map((s) => s.id), mine.isLoading.value]).toEqual([['a'], false])
  })
})
