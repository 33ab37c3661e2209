import { computed, ref } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import type { SamplePack } from './catalog_types'

export const PACK_PAGE_SIZE = 24

export const useSamplePackStore = defineStore('sample-pack', () => {
  const packs = ref<SamplePack[]>([])
  const total = ref(0)
  const currentPack = ref<SamplePack | null>(null)
  const isLoading = ref(false)
  const isLoadingMore = ref(false)
  const nextPage = ref(1)
  const lastQuery = ref<string | undefined>(undefined)

  const canLoadMore = computed(() => packs.value.length < total.value && !isLoading.value && !isLoadingMore.value)

  function request(q: string | undefined, page: number, limit: number) {
    return apiClient.GET('/api/v1/sample-packs', { params: { query: { q: q || undefined, page, limit } } })
  }

  async function searchPacks({ q, page = 1, limit = PACK_PAGE_SIZE }: { q?: string; page?: number; limit?: number } = {}) {
    lastQuery.value = q
    isLoading.value = true
    try {
      const { data } = await request(q, page, limit)
      if (!data) return
      packs.value = data.items ?? []
      total.value = data.total ?? 0
      nextPage.value = (data.page ?? page) + 1
    } catch {
      // a failed search keeps the packs held
    } finally {
      isLoading.value = false
    }
  }

  async function loadMore() {
    if (!canLoadMore.value) return
    isLoadingMore.value = true
    try {
      const { data } = await request(lastQuery.value, nextPage.value, PACK_PAGE_SIZE)
      if (data) {
        packs.value = [...packs.value, ...(data.items ?? [])]
        total.value = data.total ?? total.value
        nextPage.value = (data.page ?? nextPage.value) + 1
      }
    } catch {
      // a failed next page leaves the list as it is
    } finally {
      isLoadingMore.value = false
    }
  }

  async function getPackById(id: string): Promise<SamplePack | null> {
    isLoading.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/sample-packs/{pack_id}', { params: { path: { pack_id: id } } })
      if (!data) return null
      currentPack.value = data
      return currentPack.value
    } catch {
      return null
    } finally {
      isLoading.value = false
    }
  }

  return { packs, total, currentPack, isLoading, isLoadingMore, nextPage, lastQuery, canLoadMore, searchPacks, loadMore, getPackById }
})
