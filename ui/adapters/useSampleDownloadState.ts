import { computed } from 'vue'

export type RowDownloadState = 'none' | 'queued' | 'downloading' | 'done' | 'error'

// A row's download state from the local download queue. The browser build keeps no
// queue, so there every row reads "none" and has nothing to reveal.
export function useSampleDownloadState() {
  const state = computed<RowDownloadState>(() => 'none')

  async function reveal(): Promise<void> {}

  return { state, reveal }
}
