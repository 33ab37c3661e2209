import type { Sample } from '@/stores/catalog_types'
import { useSampleStore } from '@/stores/sample'

// The one entry point screens call to download a sample. In the browser build the file
// goes through the "sample" store's browser download path.
export function useDownloadAction() {
  const samples = useSampleStore()

  async function downloadSample(sample: Sample): Promise<void> {
    await samples.downloadInBrowser(sample)
  }

  return { downloadSample }
}
