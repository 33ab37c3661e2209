import { computed, ref, toValue, type MaybeRefOrGetter } from 'vue'
import { useDownloadStore } from '@/stores/download'
import { announcedFile, downloadItemId, musicalFacts } from '@/stores/download_item'
import type { SamplePack } from '@/stores/catalog_types'
import { extensionOf, FALLBACK_PACK_FOLDER } from '@/adapters/file_names'
import { collectPackSamples } from './pack_samples'

/** Queues every sample of a pack; the button's state follows the pack's items in the queue. */
export function usePackDownload(pack: MaybeRefOrGetter<SamplePack | null>) {
  const downloads = useDownloadStore()
  const collecting = ref(false)
  const status = computed(() => {
    const current = toValue(pack)
    return current ? downloads.getPackDownloadStatus(current.id, current.sample_count) : 'none'
  })

  async function downloadPack(): Promise<void> {
    const current = toValue(pack)
    if (!current || collecting.value) return
    collecting.value = true
    try {
      const samples = await collectPackSamples(current.id)
      const packTitle = current.title || FALLBACK_PACK_FOLDER
      // The native save cleans file names, so titles go through as they are; the extension is the
      // stored file's, so an MP3 or FLAC sample is not saved (and tagged) as WAV.
      downloads.enqueueMany(
        samples.map((sample, index) => {
          const title = sample.title || `sample-${index + 1}`
          const filename = `${title}.${extensionOf(sample.file_path)}`
          return {
            id: downloadItemId(current.id, sample.id),
            sampleId: sample.id,
            packId: current.id,
            packTitle,
            title,
            filename,
            ...announcedFile(sample),
            ...musicalFacts(sample),
          }
        }),
      )
    } catch (error) {
      console.error('[download] pack download failed:', error)
    } finally {
      collecting.value = false
    }
  }

  return { collecting, status, downloadPack }
}
