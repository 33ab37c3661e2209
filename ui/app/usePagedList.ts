import { computed, ref, type Ref } from 'vue'

export type PageAnswer<T> = { data?: { items: T[]; page: number; total: number }; error?: unknown }

/**
 * A server list loaded page by page: page 1 replaces the list, later pages append (or, with `replace`,
 * every page replaces it), and only the newest request may fill it, so an older answer arriving late
 * cannot undo a newer one. A failed page leaves the list as it was and goes to `failed` (the answer's
 * error, or what was thrown); `loaded` hears the items of each page that came.
 */
export function usePagedList<T>(
  request: (page: number) => Promise<PageAnswer<T>>,
  options: { replace?: boolean; loaded?: (items: T[]) => void; failed?: (error: unknown) => void } = {},
) {
  const items = ref<T[]>([]) as Ref<T[]>
  const total = ref(0)
  // The last page that came; 0 before any.
  const page = ref(0)
  const loadingFirst = ref(false)
  const loadingMore = ref(false)

  let latest = 0
  async function fetchPage(n: number) {
    const ticket = ++latest
    const replaces = n === 1 || options.replace === true
    ;(replaces ? loadingFirst : loadingMore).value = true
    try {
      const { data, error } = await request(n)
      if (ticket !== latest) return
      if (!data) return options.failed?.(error)
      items.value = replaces ? data.items : [...items.value, ...data.items]
      page.value = data.page
      total.value = data.total
      options.loaded?.(data.items)
    } catch (thrown) {
      if (ticket === latest) options.failed?.(thrown)
    } finally {
      if (ticket === latest) loadingFirst.value = loadingMore.value = false
    }
  }

  const hasMore = computed(() => items.value.length < total.value)
  const canLoadMore = computed(() => hasMore.value && !loadingFirst.value && !loadingMore.value)
  function loadMore() {
    if (canLoadMore.value) return fetchPage(page.value + 1)
  }

  // Starts over: the list empties at once instead of showing the old rows until page 1 comes.
  function reload() {
    items.value = []
    total.value = 0
    return fetchPage(1)
  }

  return { items, total, page, hasMore, canLoadMore, loadingFirst, loadingMore, fetchPage, loadMore, reload }
}
