import { computed, ref, type Ref } from 'vue'

export type Page<T> = { items: T[]; page: number; total: number }
export type PageAnswer<T, P extends Page<T> = Page<T>> = { data?: P; error?: unknown }

/**
 * A server list loaded page by page: page 1 replaces the list, later pages append (or, with `replace`,
 * every page replaces it), and only the newest request may fill it, so an older answer arriving late
 * cannot undo a newer one; a request that passes its signal on is cancelled once a newer one starts.
 * A failed page leaves the list as it was and goes to `failed` (the answer's error, or what was thrown,
 * and the page asked for); `loaded` hears the items and the whole answer of each page that came.
 * More pages follow while fewer items are held than `total`, unless `hasMore` says otherwise.
 */
export function usePagedList<T, P extends Page<T> = Page<T>>(
  request: (page: number, signal: AbortSignal) => Promise<PageAnswer<T, P>>,
  options: {
    replace?: boolean
    loaded?: (items: T[], answer: P) => void
    failed?: (error: unknown, page: number) => void
    hasMore?: () => boolean
  } = {},
) {
  const items = ref<T[]>([]) as Ref<T[]>
  const total = ref(0)
  // The last page that came; 0 before any.
  const page = ref(0)
  const loadingFirst = ref(false)
  const loadingMore = ref(false)

  let latest = 0
  let inFlight: AbortController | null = null
  async function fetchPage(n: number) {
    const ticket = ++latest
    inFlight?.abort()
    const controller = new AbortController()
    inFlight = controller
    const replaces = n === 1 || options.replace === true
    ;(replaces ? loadingFirst : loadingMore).value = true
    try {
      const { data, error } = await request(n, controller.signal)
      if (ticket !== latest) return
      if (!data) return options.failed?.(error, n)
      items.value = replaces ? data.items : [...items.value, ...data.items]
      page.value = data.page
      total.value = data.total
      options.loaded?.(data.items, data)
    } catch (thrown) {
      if (ticket === latest) options.failed?.(thrown, n)
    } finally {
      if (ticket === latest) {
        loadingFirst.value = loadingMore.value = false
        inFlight = null
      }
    }
  }

  const hasMore = computed(() => (options.hasMore ? options.hasMore() : items.value.length < total.value))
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
