import { computed, ref, watch } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { apiClient } from '@/api'
import { usePagedList, type PageAnswer } from '@/app/usePagedList'
import type { Sample, Tag } from '@/stores/catalog_types'

export const PACK_SAMPLES_PAGE_SIZE = 100
export const PROCESSING_POLL_MS = 4000

export type PackTag = Pick<Tag, 'id' | 'name' | 'category'>

/** The samples of a pack being built, the tags they carry, and a watch on the server's processing. */
export function usePackSamples(packId: () => string | null) {
  const chips = ref<PackTag[]>([])

  // With no pack yet there is nothing to ask, and the list stays as it is.
  function request(page: number): Promise<PageAnswer<Sample>> {
    const id = packId()
    if (!id) return Promise.resolve({})
    return apiClient.GET('/api/v1/me/samples', { params: { query: { pack_id: id, limit: PACK_SAMPLES_PAGE_SIZE, page } } })
  }

  const list = usePagedList<Sample>(request, { loaded: collectChips })
  const { items: samples, total, loadingFirst: loading, loadingMore, loadMore } = list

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

  // A failed load leaves the list empty, which invites "Обновить".
  function load() {
    chips.value = []
    return list.reload()
  }

  // Rows get their fresh state, tags included; the chips stay as the author left them.
  async function refreshLoaded() {
    const pages = Math.max(1, Math.ceil(samples.value.length / PACK_SAMPLES_PAGE_SIZE))
    for (let page = 1; page <= pages; page++) {
      try {
        const { data } = await request(page)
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
