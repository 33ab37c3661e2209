import { ref, shallowRef } from 'vue'
import { defineStore } from 'pinia'
import { apiClient } from '@/api'
import { usePagedList } from '@/app/usePagedList'
import type { Sample, SamplePage, Tag } from './catalog_types'
import { useSampleDownloads } from './sample_download'
import { toggleFavoriteCopies } from './favorite_copies'
import type { SampleSearchFilters } from '@/components/samples/filter_model'

export interface SampleQuery extends SampleSearchFilters {
  page?: number
  limit?: number
}

export const SAMPLES_LOAD_FAILED = 'Failed to load samples'

export const useSampleStore = defineStore('sample', () => {
  const suggestedTags = ref<Tag[]>([])
  const totalPages = ref(0)
  const error = ref<string | null>(null)
  const lastQuery = shallowRef<SampleQuery>({})

  // Page 1 is the search as asked (no page is added to it); a newer search cancels the one in flight.
  const list = usePagedList<Sample, SamplePage>(
    (n, signal) =>
      apiClient.GET('/api/v1/samples', { params: { query: n === 1 ? lastQuery.value : { ...lastQuery.value, page: n } }, signal }),
    {
      loaded: (_, answer) => {
        suggestedTags.value = answer.suggested_tags ?? []
        totalPages.value = answer.total_pages
      },
      // A failed next page changes nothing; a failed search keeps the list and says so.
      failed: (_, n) => {
        if (n === 1) error.value = SAMPLES_LOAD_FAILED
      },
      hasMore: (): boolean => list.page.value < totalPages.value,
    },
  )
  const { items: samples, page, total, loadingFirst: isLoading, hasMore: canLoadMore, loadMore } = list

  function searchSamples(query: SampleQuery) {
    error.value = null
    lastQuery.value = { ...query }
    return list.fetchPage(1)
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
    error,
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
