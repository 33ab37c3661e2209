import { describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { usePagedList, type PageAnswer } from './usePagedList'

type Row = { id: string }
const answer = (ids: string[], page: number, total: number): PageAnswer<Row> => ({ data: { items: ids.map((id) => ({ id })), page, total } })
const ids = (list: ReturnType<typeof usePagedList<Row>>) => list.items.value.map((r) => r.id)

function deferred() {
  let resolve: (value: PageAnswer<Row>) => void = () => {}
  const promise = new Promise<PageAnswer<Row>>((r) => (resolve = r))
  return { promise, resolve }
}

describe('usePagedList', () => {
  it('replaces with page 1, appends later pages, and asks for more only while more exist and nothing loads', async () => {
    const request = vi.fn<(page: number) => Promise<PageAnswer<Row>>>()
    const loaded = vi.fn()
    const list = usePagedList(request, { loaded })
    request.mockResolvedValueOnce(answer(['a', 'b'], 1, 3))
    await list.fetchPage(1)
    request.mockResolvedValueOnce(answer(['c'], 2, 3))
    const more = list.loadMore()
    expect([list.loadingMore.value, list.loadMore()]).toEqual([true, undefined])
    await more
    expect([ids(list), list.page.value, list.total.value, list.hasMore.value, list.loadMore()]).toEqual([['a', 'b', 'c'], 2, 3, false, undefined])
    request.mockResolvedValueOnce(answer(['z'], 1, 1))
    await list.fetchPage(1)
    expect([ids(list), list.page.value, list.total.value]).toEqual([['z'], 1, 1])
    expect(request.mock.calls.map(([page]) => page)).toEqual([1, 2, 1])
    expect(loaded.mock.calls.map(([items, whole]) => [items.length, whole.page])).toEqual([[2, 1], [1, 2], [1, 1]])
  })

  it('with replace, every page takes the place of the one before', async () => {
    const request = vi.fn<(page: number) => Promise<PageAnswer<Row>>>()
    const list = usePagedList(request, { replace: true })
    request.mockResolvedValueOnce(answer(['a'], 1, 2)).mockResolvedValueOnce(answer(['b'], 2, 2))
    await list.fetchPage(1)
    await list.fetchPage(2)
    expect([ids(list), list.loadingFirst.value, list.loadingMore.value]).toEqual([['b'], false, false])
  })

  it.each([
    ['an error answer', () => Promise.resolve({ error: { detail: 'Service unavailable' } }), { detail: 'Service unavailable' }],
    ['a thrown request', () => Promise.reject(new TypeError('Failed to fetch')), new TypeError('Failed to fetch')],
  ])('%s leaves the list as it was, ends loading and goes to failed', async (_, failure, expected) => {
    const failed = vi.fn()
    const request = vi.fn<(page: number) => Promise<PageAnswer<Row>>>().mockResolvedValueOnce(answer(['a'], 1, 3))
    const list = usePagedList(request, { failed })
    await list.fetchPage(1)
    request.mockImplementationOnce(failure).mockImplementationOnce(failure)
    await list.loadMore()
    await list.fetchPage(1)
    expect([ids(list), list.page.value, list.total.value, list.loadingFirst.value, list.loadingMore.value]).toEqual([['a'], 1, 3, false, false])
    expect(failed.mock.calls).toEqual([[expected, 2], [expected, 1]])
  })

  it('lets only the newest request fill the list or fail when an older one ends late', async () => {
    const first = deferred()
    const second = deferred()
    const failed = vi.fn()
    const request = vi
      .fn<(page: number) => Promise<PageAnswer<Row>>>()
      .mockReturnValueOnce(first.promise)
      .mockReturnValueOnce(second.promise)
    const list = usePagedList(request, { failed })
    const old = list.fetchPage(1)
    const newer = list.fetchPage(1)
    second.resolve(answer(['new'], 1, 1))
    await newer
    first.resolve(answer(['old-1', 'old-2'], 1, 2))
    await old
    expect([ids(list), list.total.value, list.loadingFirst.value]).toEqual([['new'], 1, false])

    // A page still loading when a newer request starts neither fails nor clears the newer one's flag.
    const slow = deferred()
    request.mockReset().mockReturnValueOnce(slow.promise).mockRejectedValueOnce(new Error('gone'))
    const stale = list.fetchPage(2)
    const latest = list.fetchPage(1)
    await latest
    slow.resolve({ error: { detail: 'stale' } })
    await stale
    expect(failed.mock.calls).toEqual([[new Error('gone'), 1]])
    expect(ids(list)).toEqual(['new'])
  })

  it('cancels the signal of a request once a newer one starts, and lets hasMore decide whether pages follow', async () => {
    const signals: AbortSignal[] = []
    const request = vi.fn((page: number, signal: AbortSignal) => {
      signals.push(signal)
      return Promise.resolve(answer([`p${page}`], page, 99))
    })
    const more = ref(true)
    const list = usePagedList(request, { hasMore: () => more.value })
    await Promise.all([list.fetchPage(1), list.fetchPage(1)])
    expect(signals.map((s) => s.aborted)).toEqual([true, false])
    expect(list.canLoadMore.value).toBe(true)
    more.value = false
    expect([list.hasMore.value, list.loadMore(), request.mock.calls.length]).toEqual([false, undefined, 2])
  })
})
