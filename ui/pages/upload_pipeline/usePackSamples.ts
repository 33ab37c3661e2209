import { computed, ref, watch } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { apiClient } from '@/api'
import type { Sample, Tag } from '@/stores/catalog_types'

export const PACK_SAMPLES_PAGE_SIZE = 100
export const PROCESSING_POLL_MS = 4000

export type PackTag = Pick<Tag, 'id' | 'name' | 'category'>

/** The samples of a pack being built, the tags they carry, and a watch on the server's processing. */
export function usePackSamples(packId: () => string | null) {
  const samples = ref<Sample[]>([])
  const total = ref(0)
  const nextPage = ref(1)
  const chips = ref<PackTag[]>([])
  const loading = ref(false)
  const loadingMore = ref(false)
  let timer: ReturnType<typeof setTimeout> | null = null
  let disposed = false

  const processingPending = computed(() =>
    samples.value.some((s) => s.processing_status && s.processing_status !== 'ready'),
  )

  function addChip(tag: PackTag) {
    if (!chips.value.some((c) => c.id === tag.id)) chips.value.push({ id: tag.id, name: tag.name, category: tag.category })
  }

  /** Puts the server's fresh record of one loaded sample in its place. */
  function replace(sample: Sample) {
    samples.value = samples.value.map((s) => (s.id === sample.id ? sample : s))
  }

  function dropChip(id: number) {
    chips.value = chips.value.filter((c) => c.id !== id)
  }

  function collectChips(page: Sample[]) {
    for (const sample of page) (sample.tags ?? []).forEach(addChip)
  }

  async function fetchPage(page: number) {
    const id = packId()
    if (!id) return null
    const { data } = await apiClient.GET('/api/v1/me/samples', {
      params: { query: { pack_id: id, limit: PACK_SAMPLES_PAGE_SIZE, page } },
    })
    return data ?? null
  }

  async function load() {
    samples.value = []
    chips.value = []
    loading.value = true
    try {
      const data = await fetchPage(1)
      if (!data) return
      samples.value = data.items
      total.value = data.total
      nextPage.value = 2
      collectChips(samples.value)
    } catch {
      // the empty list invites "Обновить"
    } finally {
      loading.value = false
    }
  }

  async function loadMore() {
    if (samples.value.length >= total.value || loadingMore.value || loading.value) return
    loadingMore.value = true
    try {
      const data = await fetchPage(nextPage.value)
      if (!data) return
      const page = data.items
      samples.value = [...samples.value, ...page]
      total.value = data.total
      nextPage.value += 1
      collectChips(page)
    } catch {
      // the table asks again when scrolled
    } finally {
      loadingMore.value = false
    }
  }

  // Rows get their fresh state, tags included; the chips stay as the author left them.
  async function refreshLoaded() {
    const pages = Math.max(1, Math.ceil(samples.value.length / PACK_SAMPLES_PAGE_SIZE))
    for (let page = 1; page <= pages; page++) {
      try {
        const data = await fetchPage(page)
        if (!data) continue
        const fresh = new Map(data.items.map((s) => [s.id, s]))
        samples.value = samples.value.map((s) => fresh.get(s.id) ?? s)
        total.value = data.total
      } catch {
        // the next tick tries again
      }
    }
  }

  function stopWatching() {
    if (timer) clearTimeout(timer)
    timer = null
  }

  function watchProcessing() {
    timer = setTimeout(async () => {
      await refreshLoaded()
      timer = null
      if (processingPending.value && !disposed) watchProcessing()
    }, PROCESSING_POLL_MS)
  }

  watch(processingPending, (pending) => {
    if (pending && !timer) watchProcessing()
    else if (!pending) stopWatching()
  })
  tryOnScopeDispose(() => {
    disposed = true
    stopWatching()
  })

  return { samples, total, chips, loading, loadingMore, processingPending, load, loadMore, replace, addChip, dropChip }
}
