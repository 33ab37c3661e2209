import { computed } from 'vue'
import { isDesktop } from '@/shell/desktop'
import { useDownloadStore } from '@/stores/download'
import { useSampleStore } from '@/stores/sample'
import type { Sample } from '@/stores/catalog_types'

export type RowDownloadState = 'none' | 'queued' | 'downloading' | 'done' | 'error'

// A row's download state: its sample's newest queue item. The browser build keeps no
// queue: there a row reads "downloading" while its browser download runs, else "none",
// and has nothing to reveal.
export function useSampleDownloadState(sample: () => Sample) {
  const downloads = useDownloadStore()
  const samples = useSampleStore()
  const item = computed(() => (isDesktop ? downloads.latestItemFor(sample().id) : undefined))
  const state = computed<RowDownloadState>(() => {
    if (!isDesktop) return samples.isDownloading(sample().id) ? 'downloading' : 'none'
    return item.value?.status ?? 'none'
  })

  async function reveal(): Promise<void> {
    if (item.value) await downloads.revealInFolder(item.value.id)
  }

  return { state, reveal }
}
