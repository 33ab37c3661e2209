import { ref } from 'vue'
import { apiClient } from '@/api'
import { usePackSamples } from '@/pages/upload_pipeline/usePackSamples'
import { useUploadList } from '@/pages/upload_pipeline/useUploadList'
import type { UploadVariant } from '@/pages/upload_pipeline/upload_variant'

/** The wizard's step, its pack (created or resumed), its upload list and the pack's samples. */
export function usePackWizard(variant: UploadVariant) {
  const step = ref(1)
  const packId = ref<string | null>(null)
  const resumed = ref(false)
  const list = useUploadList(variant)
  const pack = usePackSamples(() => packId.value)

  function toTags() {
    step.value = 3
    void pack.load()
  }

  function created(id: string) {
    packId.value = id
    step.value = 2
  }

  /** Opens an existing pack: at its tags when it has samples, else at the files. */
  async function resume(id: string) {
    packId.value = id
    resumed.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/me/samples', { params: { query: { pack_id: id, limit: 1 } } })
      if (data && data.total > 0) return toTags()
    } catch {
      // an unknown state starts with the files
    }
    step.value = 2
  }

  return { step, packId, resumed, list, pack, toTags, created, resume }
}
