import { apiClient } from '@/api'
import { usePagedList } from '@/app/usePagedList'
import type { Sample } from './catalog_types'

export const PAGED_LIST_LIMIT = 20

type ListPath = '/api/v1/users/me/favorites' | '/api/v1/users/me/downloads'

// One of the user's server-kept sample lists, loaded page by page; a failed page leaves it as it was.
export function pagedSampleList(path: ListPath) {
  const list = usePagedList<Sample>((page) => apiClient.GET(path, { params: { query: { page, limit: PAGED_LIST_LIMIT } } }))
  return { items: list.items, page: list.page, total: list.total, fetchPage: (n = 1) => list.fetchPage(n) }
}
