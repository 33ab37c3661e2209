import { appCacheDir, joinPath } from '@/shell/path'
import { exists, mkdir, readFile, writeFile } from '@/shell/fs'

const ICON_WIDTH = 128
const ICON_HEIGHT = 160
const COVER_SIZE = 64
const COVER_X = 64
const COVER_Y = 0
const INVISIBLE_ICON_NAME = 'invisible-drag-icon.png'
// A 1 by 1 fully transparent 8-bit RGBA PNG: the drag shows no picture when there is no cover.
const INVISIBLE_ICON_PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII='

async function cachePath(name: string): Promise<string> {
  const dir = await appCacheDir()
  if (!(await exists(dir))) await mkdir(dir, { recursive: true })
  return joinPath(dir, name)
}

/** The pack cover as fetched, kept in the cache folder; null when it cannot be had. */
export async function cachedCover(coverUrl: string, packId: string): Promise<string | null> {
  try {
    const path = await cachePath(`cover_${packId}.png`)
    if (await exists(path)) return path
    const response = await fetch(coverUrl)
    if (!response.ok) return null
    await writeFile(path, new Uint8Array(await response.arrayBuffer()))
    return path
  } catch {
    return null
  }
}

async function encodePng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'))
  if (!blob) throw new Error('PNG encoding failed')
  return new Uint8Array(await blob.arrayBuffer())
}

/** The cached cover drawn small into a transparent canvas, made once per pack. */
export async function coverDragIcon(coverPath: string, packId: string): Promise<string> {
  const path = await cachePath(`${packId}.png`)
  if (await exists(path)) return path
  const image = await createImageBitmap(new Blob([(await readFile(coverPath)) as Uint8Array<ArrayBuffer>]))
  const canvas = document.createElement('canvas')
  canvas.width = ICON_WIDTH
  canvas.height = ICON_HEIGHT
  const context = canvas.getContext('2d')
  if (!context) throw new Error('no 2d canvas context')
  context.clearRect(0, 0, ICON_WIDTH, ICON_HEIGHT)
  context.drawImage(image, COVER_X, COVER_Y, COVER_SIZE, COVER_SIZE)
  image.close()
  await writeFile(path, await encodePng(canvas))
  return path
}

export async function invisibleDragIcon(): Promise<string> {
  const path = await cachePath(INVISIBLE_ICON_NAME)
  if (!(await exists(path))) {
    await writeFile(path, Uint8Array.from(atob(INVISIBLE_ICON_PNG), (c) => c.charCodeAt(0)))
  }
  return path
}
