import { ref } from 'vue'
import { apiClient } from '@/api'
import type { Sample } from './catalog_types'

export const PAGED_LIST_LIMIT = 20

type ListPath = '/api/v1/users/me/favorites' | '/api/v1/users/me/downloads'

// One of the user's server-kept sample lists, loaded page by page: page 1 replaces, later pages append.
export function pagedSampleList(path: ListPath) {
  const items = ref<Sample[]>([])
  const page = ref(1)
  const total = ref(0)

  async function fetchPage(n = 1) {
    try {
      const { data } = await apiClient.GET(path, { params: { query: { page: n, limit: PAGED_LIST_LIMIT } } })
      if (!data) return
      const answer = data.items ?? []
      items.value = n === 1 ? answer : [...items.value, ...answer]
      page.value = data.page ?? n
      total.value = data.total ?? total.value
    } catch {
      // a failed page leaves the list as it was
    }
  }

  return { items, page, total, fetchPage }
}
