export const COVER_MAX_SIDE = 800
export const COVER_QUALITY = 0.85

/** The cover's size once fitted into 800 × 800, never enlarged. */
export function coverSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(COVER_MAX_SIDE / width, COVER_MAX_SIDE / height, 1)
  return { width: Math.round(width * scale), height: Math.round(height * scale) }
}

/** The image shrunk into 800 × 800 and encoded as WebP; rejects when it does not load or encode. */
export async function convertCoverToWebp(image: File): Promise<Blob> {
  const bitmap = await createImageBitmap(image)
  const { width, height } = coverSize(bitmap.width, bitmap.height)
  const canvas = document.createElement('canvas')
  canvas.width = width
  canvas.height = height
  canvas.getContext('2d')?.drawImage(bitmap, 0, 0, width, height)
  bitmap.close()
  const webp = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/webp', COVER_QUALITY))
  if (!webp || webp.type !== 'image/webp') throw new Error('WebP failed')
  return webp
}
