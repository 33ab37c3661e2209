import { ref } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import { usePagedList } from '@/app/usePagedList'
import type { SamplePack } from './catalog_types'

export const PACK_PAGE_SIZE = 24

export const useSamplePackStore = defineStore('sample-pack', () => {
  const currentPack = ref<SamplePack | null>(null)
  const lastQuery = ref<string | undefined>(undefined)

  // A failed search or next page keeps the packs held.
  const list = usePagedList<SamplePack>((page) =>
    apiClient.GET('/api/v1/sample-packs', { params: { query: { q: lastQuery.value || undefined, page, limit: PACK_PAGE_SIZE } } }),
  )
  const { items: packs, total, loadingFirst: isLoading, loadingMore: isLoadingMore, canLoadMore, loadMore } = list

  function searchPacks({ q }: { q?: string } = {}) {
    lastQuery.value = q
    return list.fetchPage(1)
  }

  async function getPackById(id: string): Promise<SamplePack | null> {
    try {
      const { data } = await apiClient.GET('/api/v1/sample-packs/{pack_id}', { params: { path: { pack_id: id } } })
      if (!data) return null
      currentPack.value = data
      return currentPack.value
    } catch {
      return null
    }
  }

  return { packs, total, currentPack, isLoading, isLoadingMore, lastQuery, canLoadMore, searchPacks, loadMore, getPackById }
})
