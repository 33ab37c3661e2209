import { apiClient } from '@/api'
import { putToUploadUrlStatus } from '@/api/presigned_upload'

/** Stores a pack cover through a pre-signed address; the object key, or null when any step fails. */
export async function uploadPackCover(packId: string, image: Blob, contentType = image.type): Promise<string | null> {
  try {
    const { data: target } = await apiClient.POST('/api/v1/me/packs/{pack_id}/cover/upload-url', {
      params: { path: { pack_id: packId } },
    })
    if (!target) return null
    const status = await putToUploadUrlStatus(target.upload_url, image, contentType)
    return status >= 200 && status < 300 ? target.object_key : null
  } catch {
    return null
  }
}
