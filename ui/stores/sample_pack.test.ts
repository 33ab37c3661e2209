import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useSamplePackStore } from './sample_pack'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

describe('sample-pack store', () => {
  beforeEach(() => {
    setActivePinia(createPinia())
    vi.resetAllMocks()
  })

  it('pages through packs with the remembered text and stops at the total', async () => {
    const store = useSamplePackStore()
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'p1' }], page: 1, total: 2 } })
    await store.searchPacks({ q: 'drums' })
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/sample-packs', { params: { query: { q: 'drums', page: 1, limit: 24 } } })
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'p2' }], page: 2, total: 2 } })
    await store.loadMore()
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/sample-packs', { params: { query: { q: 'drums', page: 2, limit: 24 } } })
    expect(store.packs.map((p) => p.id)).toEqual(['p1', 'p2'])
    expect(store.canLoadMore).toBe(false)
    await store.loadMore()
    expect(api.GET).toHaveBeenCalledTimes(2)
  })

  it('a failed search keeps the held packs; an unknown pack gives null', async () => {
    const store = useSamplePackStore()
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'p1' }], page: 1, total: 1 } })
    await store.searchPacks()
    api.GET.mockResolvedValueOnce({ error: { detail: 'x' } })
    await store.searchPacks({ q: 'y' })
    expect([store.packs.map((p) => p.id), store.isLoading]).toEqual([['p1'], false])
    api.GET.mockResolvedValueOnce({ error: { detail: 'Not found' } })
    expect(await store.getPackById('nope')).toBeNull()
  })

  it('shows the packs of the newest search when an older one answers late', async () => {
    const store = useSamplePackStore()
    let answerOld: (value: unknown) => void = () => {}
    api.GET.mockReturnValueOnce(new Promise((resolve) => (answerOld = resolve))).mockResolvedValueOnce({ data: { items: [{ id: 'drum' }], page: 1, total: 1 } })
    const old = store.searchPacks({ q: 'd' })
    await store.searchPacks({ q: 'drum' })
    answerOld({ data: { items: [{ id: 'd1' }, { id: 'd2' }], page: 1, total: 2 } })
    await old
    expect([store.packs.map((p) => p.id), store.total, store.isLoading]).toEqual([['drum'], 1, false])
  })
})
