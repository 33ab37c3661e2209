import { computed } from 'vue'
import { isDesktop } from '@/api/desktop'
import { useDownloadStore } from '@/stores/download'
import type { Sample } from '@/stores/catalog_types'

export type RowDownloadState = 'none' | 'queued' | 'downloading' | 'done' | 'error'

// A row's download state: its sample's newest queue item. The browser build keeps no
// queue, so there every row reads "none" and has nothing to reveal.
export function useSampleDownloadState(sample: () => Sample) {
  const downloads = useDownloadStore()
  const item = computed(() => (isDesktop ? downloads.latestItemFor(sample().id) : undefined))
  const state = computed<RowDownloadState>(() => item.value?.status ?? 'none')

  async function reveal(): Promise<void> {
    if (item.value) await downloads.revealInFolder(item.value.id)
  }

  return { state, reveal }
}
