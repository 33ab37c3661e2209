import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useTagStore } from './tag'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

describe('tag store', () => {
  beforeEach(() => setActivePinia(createPinia()))

  it('loads the first hundred tags, groups them, and keeps them when a reload fails', async () => {
    const store = useTagStore()
    api.GET.mockResolvedValueOnce({
      data: { items: [{ id: 1, name: 'trap', category: 'genre' }, { id: 2, name: 'piano', category: 'instrument' }], page: 1, total: 2, limit: 100 },
    })
    await store.fetchAllTags()
    expect(api.GET).toHaveBeenCalledWith('/api/v1/tags', { params: { query: { limit: 100 } } })
    expect([store.genres.map((t) => t.name), store.instruments.map((t) => t.name), store.getTagById(2)?.name]).toEqual([['trap'], ['piano'], 'piano'])
    api.GET.mockResolvedValueOnce({ error: { detail: 'x' } })
    await store.fetchAllTags()
    expect([store.allTags.length, store.isLoading]).toEqual([2, false])
  })
})
