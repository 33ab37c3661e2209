import { computed, ref, shallowRef } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import type { Sample, SamplePage, Tag } from './catalog_types'
import { useSampleDownloads } from './sample_download'
import { toggleFavoriteCopies } from './favorite_copies'
import type { SampleSearchFilters } from '@/components/samples/filter_model'

export interface SampleQuery extends SampleSearchFilters {
  page?: number
  limit?: number
}

export const useSampleStore = defineStore('sample', () => {
  const samples = ref<Sample[]>([])
  const suggestedTags = ref<Tag[]>([])
  const isLoading = ref(false)
  const page = ref(1)
  const totalPages = ref(0)
  const total = ref(0)
  const lastQuery = shallowRef<SampleQuery>({})
  let search: AbortController | null = null
  let generation = 0
  let loadingMore = false

  const canLoadMore = computed(() => page.value < totalPages.value)

  function request(query: SampleQuery, signal?: AbortSignal) {
    return apiClient.GET('/api/v1/samples', { params: { query }, signal })
  }

  function take(data: SamplePage) {
    suggestedTags.value = data.suggested_tags ?? []
    page.value = data.page ?? page.value
    totalPages.value = data.total_pages ?? totalPages.value
    total.value = data.total ?? total.value
  }

  async function searchSamples(query: SampleQuery) {
    search?.abort()
    const controller = new AbortController()
    search = controller
    const mine = ++generation
    isLoading.value = true
    lastQuery.value = { ...query }
    try {
      const { data } = await request(query, controller.signal)
      if (mine !== generation || !data) return
      samples.value = data.items ?? []
      take(data)
    } catch {
      // a failed search keeps the list; a superseded one leaves the state to the newer
    } finally {
      if (mine === generation) {
        isLoading.value = false
        search = null
      }
    }
  }

  async function loadMore() {
    if (!canLoadMore.value || search || loadingMore) return
    loadingMore = true
    const mine = generation
    try {
      const { data } = await request({ ...lastQuery.value, page: page.value + 1 })
      if (mine !== generation || !data) return
      samples.value = [...samples.value, ...(data.items ?? [])]
      take(data)
    } catch {
      // a failed next page changes nothing
    } finally {
      loadingMore = false
    }
  }

  async function getSample(id: string): Promise<Sample | null> {
    try {
      const { data } = await apiClient.GET('/api/v1/samples/{sample_id}', { params: { path: { sample_id: id } } })
      return data ?? null
    } catch {
      return null
    }
  }

  async function getSimilarSamples(id: string, limit = 8): Promise<Sample[]> {
    try {
      const { data } = await apiClient.GET('/api/v1/samples/{sample_id}/similar', {
        params: { path: { sample_id: id }, query: { limit } },
      })
      return data?.items ?? []
    } catch {
      return []
    }
  }

  async function toggleFavorite(id: string) {
    const copy = samples.value.find((s) => s.id === id)
    if (copy) await toggleFavoriteCopies(id, [[copy]])
  }

  return {
    samples,
    suggestedTags,
    isLoading,
    page,
    totalPages,
    total,
    lastQuery,
    canLoadMore,
    searchSamples,
    loadMore,
    getSample,
    getSimilarSamples,
    toggleFavorite,
    // The browser download path and the state of the three download dialogs.
    ...useSampleDownloads(),
  }
})
