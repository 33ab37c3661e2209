import { ref, watch } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient } from '@/api'
import type { Sample } from '@/stores/catalog_types'
import { useAdminPagedList } from '../useAdminPagedList'
import type { TypeFilter } from './sample_form'

export const SAMPLE_PAGE = 20
export const SEARCH_RELOAD_MS = 350

/** The whole catalogue as administrators see it, searched, filtered by type and loaded page by page. */
export function useAdminSampleList() {
  const search = ref('')
  const typeFilter = ref<TypeFilter>('all')

  let requestedText = ''
  const { items: samples, total, hasMore, loadingFirst, loadingMore, reload, loadMore } = useAdminPagedList<Sample>((page) => {
    const q = search.value.trim()
    requestedText = q
    return apiClient.GET('/api/v1/samples', {
      params: {
        query: { page, limit: SAMPLE_PAGE, q: q || undefined, sample_type: typeFilter.value === 'all' ? undefined : typeFilter.value },
      },
    })
  })

  function replaceSample(changed: Sample) {
    samples.value = samples.value.map((s) => (s.id === changed.id ? changed : s))
  }

  // A text already asked for (a submit, a cleared chip) is not asked for again.
  const reloadSearched = useDebounceFn(() => {
    if (search.value.trim() !== requestedText) void reload()
  }, SEARCH_RELOAD_MS)
  watch(search, () => void reloadSearched())
  watch(typeFilter, () => void reload())

  function clearSearch() {
    search.value = ''
    void reload()
  }
  function clearFilters() {
    search.value = ''
    // A changed type reloads by itself.
    if (typeFilter.value !== 'all') typeFilter.value = 'all'
    else void reload()
  }

  return { clearSearch, clearFilters, samples, total, hasMore, loadingFirst, loadingMore, search, typeFilter, reload, loadMore, replaceSample }
}
