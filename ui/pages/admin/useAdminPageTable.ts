import { ref } from 'vue'
import type { PageAnswer } from '@/app/usePagedList'
import { useAdminPagedList } from './useAdminPagedList'

/**
 * An administrators' table of numbered pages: the page shown replaces the rows, only the newest
 * request fills them, and a failure shows a toast and leaves them as they were.
 */
export function useAdminPageTable<T>(request: (page: number) => Promise<PageAnswer<T>>) {
  const page = ref(1)
  const list = useAdminPagedList(request, { replace: true })

  const load = () => list.fetchPage(page.value)
  function goTo(next: number) {
    page.value = next
    return load()
  }

  return { rows: list.items, total: list.total, loading: list.loadingFirst, page, load, goTo }
}
