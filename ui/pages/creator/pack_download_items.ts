import { FALLBACK_PACK_FOLDER } from '@/adapters/file_names'
import type { SamplePack } from '@/stores/catalog_types'
import { downloadItemId, type NewDownloadItem } from '@/stores/download_item'

/** One download item per sample of the author's pack record, in the pack's order. */
export function packDownloadItems(pack: SamplePack): NewDownloadItem[] {
  return (pack.samples ?? []).map((sample, index) => {
    const title = sample.title || `sample-${index + 1}`
    return {
      id: downloadItemId(pack.id, sample.id),
      sampleId: sample.id,
      packId: pack.id,
      packTitle: pack.title || FALLBACK_PACK_FOLDER,
      title,
      filename: sample.filename || `${title}.wav`,
    }
  })
}
