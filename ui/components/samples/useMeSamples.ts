import { toValue, watch, type MaybeRefOrGetter } from 'vue'
import { apiClient } from '@/api'
import { usePagedList } from '@/app/usePagedList'
import type { Sample } from '@/stores/catalog_types'

export const ME_SAMPLES_PAGE_SIZE = 50

/** The author's own samples of one pack, page by page; reloads from page 1 whenever `refreshKey` changes. */
export function useMeSamples(packId: MaybeRefOrGetter<string>, refreshKey: MaybeRefOrGetter<number>) {
  const list = usePagedList<Sample>((page) =>
    apiClient.GET('/api/v1/me/samples', { params: { query: { pack_id: toValue(packId), limit: ME_SAMPLES_PAGE_SIZE, page } } }),
  )

  watch(() => [toValue(packId), toValue(refreshKey)], () => void list.fetchPage(1), { immediate: true })

  return { samples: list.items, isLoading: list.loadingFirst, canLoadMore: list.canLoadMore, loadMore: list.loadMore }
}
