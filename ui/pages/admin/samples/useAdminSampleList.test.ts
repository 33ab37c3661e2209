import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { SEARCH_RELOAD_MS, useAdminSampleList } from './useAdminSampleList'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', async (actual) => ({ ...(await actual<typeof import('@/api')>()), apiClient: api }))

const page = (ids: string[], n: number, total: number) => ({ data: { items: ids.map((id) => ({ id })), page: n, total } })
const ids = (list: ReturnType<typeof useAdminSampleList>) => list.samples.value.map((s) => s.id)
const queries = () => api.GET.mock.calls.map(([, options]) => options.params.query)

describe('useAdminSampleList', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    api.GET.mockReset()
    useAdminToast().toasts.value = []
  })
  afterEach(() => vi.useRealTimers())

  it('replaces with page 1, appends later pages, and asks for more only while more exist and nothing loads', async () => {
    const list = useAdminSampleList()
    api.GET.mockResolvedValueOnce(page(['a', 'b'], 1, 3))
    await list.reload()
    api.GET.mockResolvedValueOnce(page(['c'], 2, 3))
    const more = list.loadMore()
    expect(list.loadMore()).toBeUndefined()
    await more
    expect([ids(list), list.total.value, list.hasMore.value, list.loadMore()]).toEqual([['a', 'b', 'c'], 3, false, undefined])
    expect(queries()).toEqual([
      { page: 1, limit: 20, q: undefined, sample_type: undefined },
      { page: 2, limit: 20, q: undefined, sample_type: undefined },
    ])
  })

  it('keeps the list as it was when a page fails, and empty when a reload fails', async () => {
    const list = useAdminSampleList()
    api.GET.mockResolvedValueOnce(page(['a'], 1, 2))
    await list.reload()
    api.GET.mockResolvedValueOnce({ error: { detail: 'Service unavailable' } })
    await list.loadMore()
    expect(ids(list)).toEqual(['a'])
    api.GET.mockRejectedValueOnce(new TypeError('Failed to fetch'))
    await list.reload()
    expect([ids(list), list.total.value, list.loadingFirst.value]).toEqual([[], 0, false])
    expect(useAdminToast().toasts.value.map((t) => t.message)).toEqual(['Service unavailable', 'Error'])
  })

  it('lets only the newest request fill the list when an older answer arrives late', async () => {
    const list = useAdminSampleList()
    let answerOld: (value: unknown) => void = () => {}
    api.GET.mockReturnValueOnce(new Promise((resolve) => (answerOld = resolve))).mockResolvedValueOnce(page(['one-shot'], 1, 1))
    const old = list.reload()
    list.typeFilter.value = 'one_shot'
    await vi.advanceTimersByTimeAsync(0)
    expect(ids(list)).toEqual(['one-shot'])
    answerOld(page(['loop-1', 'loop-2'], 1, 2))
    await old
    expect([ids(list), list.total.value]).toEqual([['one-shot'], 1])
    expect(queries()[1]).toEqual({ page: 1, limit: 20, q: undefined, sample_type: 'one_shot' })
  })

  it('reloads once the search text has rested, with the trimmed text, and not again for a text already asked for', async () => {
    const list = useAdminSampleList()
    api.GET.mockResolvedValue(page([], 1, 0))
    list.search.value = ' pia'
    await nextTick()
    await vi.advanceTimersByTimeAsync(SEARCH_RELOAD_MS - 1)
    list.search.value = ' piano '
    await nextTick()
    await vi.advanceTimersByTimeAsync(SEARCH_RELOAD_MS - 1)
    expect(api.GET).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(queries()).toEqual([{ page: 1, limit: 20, q: 'piano', sample_type: undefined }])

    // A cleared chip reloads at once; the pending debounce then has nothing new to ask.
    list.clearSearch()
    await vi.advanceTimersByTimeAsync(SEARCH_RELOAD_MS)
    expect(queries().map((q) => q.q)).toEqual(['piano', undefined])
  })
})
