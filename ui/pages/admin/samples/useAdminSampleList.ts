import { computed, ref, watch } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient, errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'
import type { Sample } from '@/stores/catalog_types'
import type { TypeFilter } from './sample_form'

export const SAMPLE_PAGE = 20
export const SEARCH_RELOAD_MS = 350

/** The whole catalogue as administrators see it, searched, filtered by type and loaded page by page. */
export function useAdminSampleList() {
  const { toast } = useAdminToast()
  const samples = ref<Sample[]>([])
  const total = ref(0)
  const nextPage = ref(1)
  const loadingFirst = ref(false)
  const loadingMore = ref(false)
  const search = ref('')
  const typeFilter = ref<TypeFilter>('all')

  // Only the newest request may fill the list: an older answer arriving late is dropped.
  let latest = 0
  let requestedText = ''
  async function fetchPage(page: number) {
    const ticket = ++latest
    ;(page === 1 ? loadingFirst : loadingMore).value = true
    const q = search.value.trim()
    requestedText = q
    try {
      const { data, error } = await apiClient.GET('/api/v1/samples', {
        params: {
          query: { page, limit: SAMPLE_PAGE, q: q || undefined, sample_type: typeFilter.value === 'all' ? undefined : typeFilter.value },
        },
      })
      if (ticket !== latest) return
      if (!data) return toast(errorDetail(error, 'Error'), 'err')
      samples.value = page === 1 ? data.items : [...samples.value, ...data.items]
      nextPage.value = data.page + 1
      total.value = data.total
    } catch {
      if (ticket === latest) toast('Error', 'err')
    } finally {
      if (ticket === latest) loadingFirst.value = loadingMore.value = false
    }
  }

  function reload() {
    samples.value = []
    total.value = 0
    return fetchPage(1)
  }

  const hasMore = computed(() => samples.value.length < total.value)
  function loadMore() {
    if (!hasMore.value || loadingFirst.value || loadingMore.value) return
    return fetchPage(nextPage.value)
  }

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
