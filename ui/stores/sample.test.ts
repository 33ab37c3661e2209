import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useSampleStore } from './sample'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn(), DELETE: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

function page(ids: string[], n = 1, totalPages = 3, extra: object = {}) {
  return { data: { items: ids.map((id) => ({ id })), page: n, total_pages: totalPages, total: 60, ...extra } }
}

// A GET that answers when told to, and rejects like fetch when its signal aborts.
function pending() {
  let answer!: (value: unknown) => void
  api.GET.mockImplementationOnce(
    (_path: string, init: { signal?: AbortSignal }) =>
      new Promise((resolve, reject) => {
        answer = resolve
        init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')))
      }),
  )
  return (value: unknown) => answer(value)
}

describe('sample store', () => {
  beforeEach(() => {
    setActivePinia(createPinia())
    vi.resetAllMocks()
  })

  it('a newer search cancels the older one and owns the result', async () => {
    const store = useSampleStore()
    pending()
    const answerSecond = pending()
    const first = store.searchSamples({ q: 'kick' })
    const second = store.searchSamples({ q: 'snare' })
    expect((api.GET.mock.calls[0][1] as { signal: AbortSignal }).signal.aborted).toBe(true)
    answerSecond(page(['s1'], 1, 1, { suggested_tags: [{ id: 1, name: 'trap', category: 'genre' }] }))
    await Promise.all([first, second])
    expect(store.samples.map((s) => s.id)).toEqual(['s1'])
    expect(store.suggestedTags).toHaveLength(1)
    expect(store.isLoading).toBe(false)
  })

  it('a failed search keeps the list and records its error until the next search; a failed next page changes nothing', async () => {
    const store = useSampleStore()
    api.GET.mockResolvedValueOnce(page(['a', 'b']))
    await store.searchSamples({})
    expect(store.suggestedTags).toEqual([])
    api.GET.mockRejectedValueOnce(new TypeError('offline'))
    await store.loadMore()
    expect([store.samples.map((s) => s.id), store.page, store.error]).toEqual([['a', 'b'], 1, null])
    api.GET.mockResolvedValueOnce({ error: { detail: 'boom' } })
    await store.searchSamples({ q: 'x' })
    expect([store.samples.map((s) => s.id), store.isLoading, store.error]).toEqual([['a', 'b'], false, 'Failed to load samples'])
    api.GET.mockResolvedValueOnce(page(['c']))
    await store.searchSamples({})
    expect([store.samples.map((s) => s.id), store.error]).toEqual([['c'], null])
  })

  it('loadMore appends the next page of the last query and sends nothing on the last page', async () => {
    const store = useSampleStore()
    api.GET.mockResolvedValueOnce(page(['a'], 1, 2))
    await store.searchSamples({ tags: [1, 2] })
    api.GET.mockResolvedValueOnce(page(['b'], 2, 2))
    await store.loadMore()
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/samples', { params: { query: { tags: [1, 2], page: 2 } }, signal: expect.any(AbortSignal) })
    expect(store.samples.map((s) => s.id)).toEqual(['a', 'b'])
    await store.loadMore()
    expect(api.GET).toHaveBeenCalledTimes(2)
  })

  it('loadMore waits out a running search and a running next page, and drops an answer of an older query', async () => {
    const store = useSampleStore()
    api.GET.mockResolvedValueOnce(page(['a'], 1, 3))
    await store.searchSamples({})
    const answerMore = pending()
    const more = store.loadMore()
    await store.loadMore()
    expect(api.GET).toHaveBeenCalledTimes(2)
    api.GET.mockResolvedValueOnce(page(['n'], 1, 3))
    const search = store.searchSamples({ q: 'new' })
    await store.loadMore()
    expect(api.GET).toHaveBeenCalledTimes(3)
    await search
    answerMore(page(['old'], 2, 3))
    await more
    expect(store.samples.map((s) => s.id)).toEqual(['n'])
  })

  it('toggleFavorite flips the search copy in the direction it shows', async () => {
    const store = useSampleStore()
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'a', is_favorite: false }], page: 1, total_pages: 1, total: 1 } })
    await store.searchSamples({})
    api.POST.mockResolvedValueOnce({})
    await store.toggleFavorite('a')
    expect(api.POST).toHaveBeenCalledWith('/api/v1/samples/{sample_id}/favorite', { params: { path: { sample_id: 'a' } } })
    expect(store.samples[0].is_favorite).toBe(true)
    api.DELETE.mockResolvedValueOnce({ error: { detail: 'no' } })
    await store.toggleFavorite('a')
    expect(store.samples[0].is_favorite).toBe(true)
    await store.toggleFavorite('missing')
    expect(api.DELETE).toHaveBeenCalledTimes(1)
  })

  it('single fetches answer null or an empty list on failure', async () => {
    const store = useSampleStore()
    api.GET.mockRejectedValueOnce(new TypeError('offline'))
    expect(await store.getSample('a')).toBeNull()
    api.GET.mockResolvedValueOnce({ error: { detail: 'Not found' } })
    expect(await store.getSimilarSamples('a')).toEqual([])
  })
})
