import { beforeEach, describe, expect, it, vi } from 'vitest'
import { pagedSampleList } from './paged_sample_list'
import { toggleFavoriteCopies } from './favorite_copies'
import type { Sample } from './catalog_types'
import { sampleRecord } from './catalog_records'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn(), DELETE: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

describe('pagedSampleList', () => {
  beforeEach(() => vi.resetAllMocks())

  it('page 1 replaces, later pages append, failures and an empty last page change nothing', async () => {
    const list = pagedSampleList('/api/v1/users/me/favorites')
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'a' }], page: 1, total: 2 } })
    await list.fetchPage(1)
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'b' }], page: 2, total: 2 } })
    await list.fetchPage(2)
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/users/me/favorites', { params: { query: { page: 2, limit: 20 } } })
    api.GET.mockResolvedValueOnce({ error: { detail: 'x' } })
    await list.fetchPage(3)
    api.GET.mockResolvedValueOnce({ data: { items: [], page: 3, total: 2 } })
    await list.fetchPage(3)
    expect(list.items.value.map((s) => s.id)).toEqual(['a', 'b'])
    api.GET.mockResolvedValueOnce({ data: { items: [{ id: 'c' }], page: 1, total: 1 } })
    await list.fetchPage(1)
    expect([list.items.value.map((s) => s.id), list.page.value, list.total.value]).toEqual([['c'], 1, 1])
  })
})

describe('toggleFavoriteCopies', () => {
  beforeEach(() => vi.resetAllMocks())

  it('one DELETE for a favourite held twice; every copy then reads false', async () => {
    const favorites: Sample[] = [sampleRecord({ id: 'a', is_favorite: true })]
    const downloads: Sample[] = [sampleRecord({ id: 'a', is_favorite: true }), sampleRecord({ id: 'b' })]
    api.DELETE.mockResolvedValueOnce({})
    await toggleFavoriteCopies('a', [favorites, downloads])
    expect(api.DELETE).toHaveBeenCalledTimes(1)
    expect([favorites[0].is_favorite, downloads[0].is_favorite]).toEqual([false, false])
  })

  it('a failed POST leaves the copies alone; an unknown sample sends nothing', async () => {
    const favorites: Sample[] = [sampleRecord({ id: 'a', is_favorite: false })]
    api.POST.mockResolvedValueOnce({ error: { detail: 'Not found' } })
    await toggleFavoriteCopies('a', [favorites])
    expect(favorites[0].is_favorite).toBe(false)
    await toggleFavoriteCopies('zzz', [favorites])
    expect(api.POST).toHaveBeenCalledTimes(1)
  })
})
