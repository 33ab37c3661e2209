import { computed, ref, toValue, watch, type MaybeRefOrGetter } from 'vue'
import { apiClient } from '@/api'
import type { Sample } from '@/stores/catalog_types'

export const ME_SAMPLES_PAGE_SIZE = 50

/** The author's own samples of one pack, page by page; reloads from page 1 whenever `refreshKey` changes. */
export function useMeSamples(packId: MaybeRefOrGetter<string>, refreshKey: MaybeRefOrGetter<number>) {
  const samples = ref<Sample[]>([])
  const isLoading = ref(false)
  const isLoadingMore = ref(false)
  const page = ref(0)
  const totalPages = ref(0)

  const canLoadMore = computed(() => page.value < totalPages.value && !isLoading.value && !isLoadingMore.value)

  async function fetchPage(n: number): Promise<Sample[] | null> {
    try {
      const { data } = await apiClient.GET('/api/v1/me/samples', {
        params: { query: { pack_id: toValue(packId), limit: ME_SAMPLES_PAGE_SIZE, page: n } },
      })
      if (!data) return null
      page.value = n
      totalPages.value = data.total_pages ?? 0
      return data.items
    } catch {
      return null
    }
  }

  async function reload() {
    isLoading.value = true
    try {
      const items = await fetchPage(1)
      if (items) samples.value = items
    } finally {
      isLoading.value = false
    }
  }

  async function loadMore() {
    if (!canLoadMore.value) return
    isLoadingMore.value = true
    try {
      const items = await fetchPage(page.value + 1)
      if (items) samples.value = [...samples.value, ...items]
    } finally {
      isLoadingMore.value = false
    }
  }

  watch(() => [toValue(packId), toValue(refreshKey)], () => void reload(), { immediate: true })

  return { samples, isLoading, isLoadingMore, canLoadMore, reload, loadMore }
}
