import { ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import type { WizardNotice } from '@/components/pack_wizard/wizard_texts'

/** Publishing the wizard's pack straight into the catalogue; once published, it stays so for the page. */
export function usePackPublishing(notify: WizardNotice) {
  const published = ref(false)
  const publishing = ref(false)

  async function publish(packId: string) {
    if (published.value || publishing.value) return
    publishing.value = true
    try {
      const { error } = await apiClient.PATCH('/api/v1/admin/sample-packs/{pack_id}', {
        params: { path: { pack_id: packId } },
        body: { moderation_status: 'approved' },
      })
      if (error !== undefined) return notify(errorDetail(error, 'Ошибка публикации'), 'err')
      published.value = true
      notify('Пак опубликован', 'ok')
    } catch {
      notify('Ошибка публикации', 'err')
    } finally {
      publishing.value = false
    }
  }

  return { published, publishing, publish }
}
