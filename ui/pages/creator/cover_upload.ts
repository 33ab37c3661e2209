import { apiClient } from '@/api'
import { putToUploadUrlStatus } from '@/api/presigned_upload'
import { convertCoverToWebp } from '@/pages/upload_pipeline/cover_webp'

/** Whose address the cover goes through: the author's own pack, or any pack for an administrator. */
export type CoverOwner = 'creator' | 'admin'

interface UploadTarget {
  upload_url: string
  object_key: string
}

async function coverTarget(packId: string, owner: CoverOwner): Promise<UploadTarget | undefined> {
  const params = { params: { path: { pack_id: packId } } }
  const { data } =
    owner === 'admin'
      ? await apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/cover/upload-url', params)
      : await apiClient.POST('/api/v1/me/packs/{pack_id}/cover/upload-url', params)
  return data
}

const stored = (status: number, target: UploadTarget) => (status >= 200 && status < 300 ? target.object_key : null)

/** Stores a pack cover through a pre-signed address; the object key, or null when any step fails. */
export async function uploadPackCover(
  packId: string,
  image: Blob,
  contentType = image.type,
  owner: CoverOwner = 'creator',
): Promise<string | null> {
  try {
    const target = await coverTarget(packId, owner)
    if (!target) return null
    return stored(await putToUploadUrlStatus(target.upload_url, image, contentType), target)
  } catch {
    return null
  }
}

/**
 * Stores the chosen image as WebP; when this browser cannot convert it, or that upload cannot be sent at all,
 * the file goes as it is. A refused upload is final. The object key, or null.
 */
export async function uploadCoverPreferringWebp(packId: string, file: File, owner: CoverOwner): Promise<string | null> {
  try {
    const target = await coverTarget(packId, owner)
    if (!target) return null
    let status: number
    try {
      status = await putToUploadUrlStatus(target.upload_url, await convertCoverToWebp(file), 'image/webp')
    } catch {
      status = await putToUploadUrlStatus(target.upload_url, file, file.type || 'application/octet-stream')
    }
    return stored(status, target)
  } catch {
    return null
  }
}
