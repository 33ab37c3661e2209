import { errorDetail } from '@/api'
import { uploadPackCover } from '@/pages/creator/cover_upload'
import { convertCoverToWebp } from './cover_webp'
import type { UploadVariant } from './upload_variant'
import { WIZARD_ENDPOINTS } from './wizard_endpoints'

export interface PackForm {
  title: string
  description: string
  channel: string
  cover: File | null
}

async function attachCover(packId: string, file: File, variant: UploadVariant) {
  try {
    const webp = await convertCoverToWebp(file)
    const key = await uploadPackCover(packId, webp, 'image/webp', variant)
    if (key) await WIZARD_ENDPOINTS[variant].setCover(packId, key)
  } catch {
    // the pack simply goes on without a cover
  }
}

/** The new pack's id, or why the server refused it ("Error: " and its detail, or the fallback). */
export type PackCreation = { id: string } | { failure: string }

/** Creates the pack from the step-1 form, then gives it the cover when one was chosen. */
export async function createPack(form: PackForm, variant: UploadVariant): Promise<PackCreation> {
  const telegram = form.channel.trim()
  try {
    const { data, error } = await WIZARD_ENDPOINTS[variant].createPack({
      title: form.title.trim(),
      description: form.description.trim() || null,
      ...(telegram ? { telegram_channel: telegram } : {}),
    })
    if (error !== undefined || !data) return { failure: `Error: ${errorDetail(error, 'Ошибка создания пака')}` }
    if (form.cover) await attachCover(data.id, form.cover, variant)
    return { id: data.id }
  } catch {
    return { failure: 'Error: Ошибка создания пака' }
  }
}
