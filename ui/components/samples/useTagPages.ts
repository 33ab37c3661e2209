import { computed, ref, watch } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient } from '@/api'
import { usePagedList, type PageAnswer } from '@/app/usePagedList'
import { TAG_CATEGORIES, type Tag } from '@/stores/catalog_types'

export const TAG_PAGE_SIZE = 24
export const TAG_SEARCH_DELAY_MS = 300
export const TAG_PAGE_FAILED = 'Не удалось загрузить теги. Попробуйте ещё раз.'

// The tag pop-over's list: paged from the server, narrowed again on the client and grouped by category.
export function useTagPages(onLoaded: (tags: Tag[]) => void = () => {}) {
  const search = ref('')
  const error = ref<string | null>(null)

  const list = usePagedList<Tag>(
    async (n): Promise<PageAnswer<Tag>> => {
      const q = search.value.trim() || undefined
      const answer = await apiClient.GET('/api/v1/tags', { params: { query: { q, page: n, limit: TAG_PAGE_SIZE } } })
      if (!answer.data || n === 1) return answer
      // Later pages bring only the tags not yet held: the list may have shifted between pages.
      const held = new Set(list.items.value.map((t) => t.id))
      return { data: { ...answer.data, items: answer.data.items.filter((t) => !held.has(t.id)) } }
    },
    {
      loaded: (tags) => {
        error.value = null
        onLoaded(tags)
      },
      // A failed page reads as an empty last page, and the pop-over says it failed.
      failed: (_, n) => {
        if (n === 1) list.items.value = []
        list.total.value = 0
        error.value = TAG_PAGE_FAILED
      },
    },
  )

  const loadFirst = () => list.fetchPage(1)

  function open() {
    search.value = ''
    void loadFirst()
  }

  const debouncedReload = useDebounceFn(loadFirst, TAG_SEARCH_DELAY_MS)
  watch(search, () => void debouncedReload())

  const groups = computed(() => {
    const needle = search.value.trim().toLowerCase()
    const tags = list.items.value
    const shown = needle ? tags.filter((t) => t.name.toLowerCase().includes(needle)) : tags
    return TAG_CATEGORIES.map(({ category, label }) => ({ category, label, tags: shown.filter((t) => t.category === category) })).filter(
      (g) => g.tags.length > 0,
    )
  })

  return { search, error, firstLoading: list.loadingFirst, groups, open, loadNext: list.loadMore }
}
