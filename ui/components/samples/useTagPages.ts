import { computed, ref, watch } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient } from '@/api'
import { TAG_CATEGORIES, type Tag } from '@/stores/catalog_types'

export const TAG_PAGE_SIZE = 24
export const TAG_SEARCH_DELAY_MS = 300

// The tag pop-over's list: paged from the server, narrowed again on the client and grouped by category.
export function useTagPages(onLoaded: (tags: Tag[]) => void = () => {}) {
  const search = ref('')
  const tags = ref<Tag[]>([])
  const total = ref(0)
  const page = ref(0)
  const loading = ref(false)
  const firstLoading = ref(false)
  let generation = 0

  async function fetchPage(n: number): Promise<{ items: Tag[]; total: number; page: number }> {
    const q = search.value.trim() || undefined
    try {
      const { data } = await apiClient.GET('/api/v1/tags', { params: { query: { q, page: n, limit: TAG_PAGE_SIZE } } })
      if (data) return { items: data.items ?? [], total: data.total ?? 0, page: data.page ?? n }
    } catch {
      // an unreachable server reads as an empty page
    }
    return { items: [], total: 0, page: n }
  }

  async function loadFirst() {
    const mine = ++generation
    loading.value = true
    firstLoading.value = true
    const answer = await fetchPage(1)
    if (mine !== generation) return
    tags.value = answer.items
    total.value = answer.total
    page.value = answer.page
    onLoaded(answer.items)
    loading.value = false
    firstLoading.value = false
  }

  async function loadNext() {
    if (loading.value || tags.value.length >= total.value) return
    const mine = generation
    loading.value = true
    const answer = await fetchPage(page.value + 1)
    if (mine !== generation) return
    const held = new Set(tags.value.map((t) => t.id))
    tags.value = [...tags.value, ...answer.items.filter((t) => !held.has(t.id))]
    total.value = answer.total
    page.value = answer.page
    onLoaded(answer.items)
    loading.value = false
  }

  function open() {
    search.value = ''
    void loadFirst()
  }

  const debouncedReload = useDebounceFn(loadFirst, TAG_SEARCH_DELAY_MS)
  watch(search, () => void debouncedReload())

  const groups = computed(() => {
    const needle = search.value.trim().toLowerCase()
    const shown = needle ? tags.value.filter((t) => t.name.toLowerCase().includes(needle)) : tags.value
    return TAG_CATEGORIES.map(({ category, label }) => ({ category, label, tags: shown.filter((t) => t.category === category) })).filter(
      (g) => g.tags.length > 0,
    )
  })

  return { search, tags, total, loading, firstLoading, groups, open, loadNext }
}
