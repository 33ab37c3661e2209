import { ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import { putToUploadUrl } from '@/api/presigned_upload'
import type { components } from '@/api/schema'

export type Partnership = components['schemas']['Partnership']

const LOAD_FAILED = 'Не удалось загрузить настройки'

/** The partner's channel link and logo: loaded once, saved with an optional new logo. */
export function usePartnershipSettings() {
  const record = ref<Partnership | null>(null)
  const loading = ref(true)
  const saving = ref(false)
  const loadError = ref<string | null>(null)
  const channel = ref('')
  const logoFile = ref<File | null>(null)

  async function load(): Promise<void> {
    loading.value = true
    loadError.value = null
    try {
      const { data, error } = await apiClient.GET('/api/v1/me/partnership')
      if (error || !data) {
        loadError.value = errorDetail(error, LOAD_FAILED)
        return
      }
      record.value = data
      channel.value = data.telegram_channel_url ?? ''
    } catch {
      loadError.value = LOAD_FAILED
    } finally {
      loading.value = false
    }
  }

  async function uploadLogo(file: File, current: string | null): Promise<string | null> {
    const { data: target } = await apiClient.POST('/api/v1/me/partnership/logo/upload-url')
    if (!target) return current
    return (await putToUploadUrl(target.upload_url, file)) ? target.object_key : current
  }

  // No message either way: a failed save leaves the form as it was.
  async function save(): Promise<void> {
    saving.value = true
    try {
      let logoPath = record.value?.logo_path ?? null
      const file = logoFile.value
      logoFile.value = null
      if (file) logoPath = await uploadLogo(file, logoPath)
      const url = channel.value.trim()
      const { data } = await apiClient.PATCH('/api/v1/me/partnership', {
        body: { telegram_channel_url: url || null, logo_path: logoPath },
      })
      if (data) record.value = data
    } catch {
      // Unreachable server: same as a refused save.
    } finally {
      saving.value = false
    }
  }

  return { record, loading, saving, loadError, channel, logoFile, load, save }
}
