import { isDesktop } from '@/shell/desktop'
import { useDownloadStore } from '@/stores/download'
import { announcedFile, downloadItemId, musicalFacts } from '@/stores/download_item'
import { useSampleStore } from '@/stores/sample'
import type { Sample } from '@/stores/catalog_types'
import { cleanFileName, extensionOf, FALLBACK_PACK_ID, FALLBACK_PACK_TITLE } from './file_names'

// The one way screens download a sample: the queue on the desktop, the browser's own download elsewhere.
export function useDownloadAction() {
  const downloads = useDownloadStore()
  const samples = useSampleStore()

  /** Resolves once the browser download has ended; on the desktop, once the sample is queued. */
  async function downloadSample(sample: Sample): Promise<void> {
    const title = sample.title ?? ''
    if (!isDesktop) {
      await samples.requestDownload(sample.id, title)
      return
    }
    const packId = sample.sample_pack?.id || FALLBACK_PACK_ID
    downloads.enqueue({
      id: downloadItemId(packId, sample.id),
      sampleId: sample.id,
      packId,
      packTitle: sample.sample_pack?.title || FALLBACK_PACK_TITLE,
      title,
      filename: `${cleanFileName(title)}.${extensionOf(sample.file_path)}`,
      ...announcedFile(sample),
      ...musicalFacts(sample),
    })
  }

  return { downloadSample }
}
