import { computed, ref, type Ref } from 'vue'
import { errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'

export type AdminPageAnswer<T> = { data?: { items: T[]; page: number; total: number }; error?: unknown }

/**
 * An administrators' list loaded page by page: page 1 replaces the list, later pages append, and
 * only the newest request may fill it (an older answer arriving late is dropped). A failed page
 * shows a toast and leaves the list as it was; `loaded` hears the items of each page that came.
 */
export function useAdminPagedList<T>(request: (page: number) => Promise<AdminPageAnswer<T>>, options: { loaded?: (items: T[]) => void } = {}) {
  const { toast } = useAdminToast()
  const items = ref<T[]>([]) as Ref<T[]>
  const total = ref(0)
  const nextPage = ref(1)
  const loadingFirst = ref(false)
  const loadingMore = ref(false)

  let latest = 0
  async function fetchPage(page: number) {
    const ticket = ++latest
    ;(page === 1 ? loadingFirst : loadingMore).value = true
    try {
      const { data, error } = await request(page)
      if (ticket !== latest) return
      if (!data) return toast(errorDetail(error, 'Error'), 'err')
      items.value = page === 1 ? data.items : [...items.value, ...data.items]
      nextPage.value = data.page + 1
      total.value = data.total
      options.loaded?.(data.items)
    } catch {
      if (ticket === latest) toast('Error', 'err')
    } finally {
      if (ticket === latest) loadingFirst.value = loadingMore.value = false
    }
  }

  function reload() {
    items.value = []
    total.value = 0
    return fetchPage(1)
  }

  const hasMore = computed(() => items.value.length < total.value)
  function loadMore() {
    if (!hasMore.value || loadingFirst.value || loadingMore.value) return
    return fetchPage(nextPage.value)
  }

  return { items, total, hasMore, loadingFirst, loadingMore, reload, loadMore }
}
