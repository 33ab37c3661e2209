import { beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { TAG_PAGE_FAILED, TAG_PAGE_SIZE, useTagPages } from './useTagPages'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

const tag = (id: number, name: string, category = 'genre') => ({ id, name, category })
const page = (tags: ReturnType<typeof tag>[], n: number, total: number) => ({ data: { items: tags, page: n, total, total_pages: 9, limit: TAG_PAGE_SIZE } })
const names = (pages: ReturnType<typeof useTagPages>) => pages.groups.value.flatMap((g) => g.tags.map((t) => t.name))

function openPages() {
  const loaded = vi.fn()
  const pages = effectScope().run(() => useTagPages(loaded))!
  return { pages, loaded }
}

describe('useTagPages', () => {
  beforeEach(() => vi.resetAllMocks())

  it('opens on page 1 grouped by category, and appends only the tags of later pages not yet held', async () => {
    const { pages, loaded } = openPages()
    api.GET.mockResolvedValueOnce(page([tag(1, 'trap'), tag(2, 'piano', 'instrument')], 1, 4))
    pages.open()
    await vi.waitFor(() => expect(pages.firstLoading.value).toBe(false))
    api.GET.mockResolvedValueOnce(page([tag(2, 'piano', 'instrument'), tag(3, 'house')], 2, 4))
    await pages.loadNext()
    expect(pages.groups.value.map((g) => [g.label, g.tags.map((t) => t.name)])).toEqual([
      ['Жанр', ['trap', 'house']],
      ['Инструмент', ['piano']],
    ])
    expect(loaded.mock.calls.map(([tags]) => tags.map((t: { id: number }) => t.id))).toEqual([[1, 2], [3]])
    expect(api.GET.mock.calls.map(([, options]) => options.params.query)).toEqual([
      { q: undefined, page: 1, limit: TAG_PAGE_SIZE },
      { q: undefined, page: 2, limit: TAG_PAGE_SIZE },
    ])
    expect(pages.error.value).toBeNull()
  })

  it.each([
    ['an error answer', () => api.GET.mockResolvedValueOnce({ error: { detail: 'Service unavailable' } })],
    ['an unreachable server', () => api.GET.mockRejectedValueOnce(new TypeError('Failed to fetch'))],
  ])('%s reads as an empty last page and is said in Russian until a page comes', async (_, fail) => {
    const { pages } = openPages()
    api.GET.mockResolvedValueOnce(page([tag(1, 'trap')], 1, 3))
    pages.open()
    await vi.waitFor(() => expect(pages.firstLoading.value).toBe(false))
    fail()
    await pages.loadNext()
    expect([names(pages), pages.error.value]).toEqual([['trap'], TAG_PAGE_FAILED])
    await pages.loadNext()
    expect(api.GET).toHaveBeenCalledTimes(2)

    fail()
    pages.open()
    await vi.waitFor(() => expect(pages.firstLoading.value).toBe(false))
    expect([names(pages), pages.error.value]).toEqual([[], TAG_PAGE_FAILED])
    api.GET.mockResolvedValueOnce(page([tag(4, 'calm', 'mood')], 1, 1))
    pages.open()
    await vi.waitFor(() => expect(names(pages)).toEqual(['calm']))
    expect(pages.error.value).toBeNull()
  })
})
