import { revealInFolder } from '@/shell/commands'
import { startDrag } from '@/shell/drag'
import { cachedCover, coverDragIcon, invisibleDragIcon } from './drag_icons'

async function dragIcon(coverUrl: string | null, packId: string | null): Promise<string> {
  if (!coverUrl || !packId) return invisibleDragIcon()
  const cover = await cachedCover(coverUrl, packId)
  return cover ? coverDragIcon(cover, packId) : invisibleDragIcon()
}

// A cover on disk names its icon by its path; an unreadable one drags without a picture.
async function localDragIcon(coverPath: string | null): Promise<string> {
  if (!coverPath) return invisibleDragIcon()
  try {
    return await coverDragIcon(coverPath, `library-${pathHash(coverPath)}`)
  } catch (error) {
    console.warn('[drag] cover icon failed:', coverPath, error)
    return invisibleDragIcon()
  }
}

// FNV-1a over the path's UTF-16 units: a short file name that differs for each cover.
function pathHash(path: string): string {
  let hash = 0x811c9dc5
  for (let i = 0; i < path.length; i++) hash = Math.imul(hash ^ path.charCodeAt(i), 0x01000193)
  return (hash >>> 0).toString(16)
}

/**
 * Hands the saved file to the system's drag; when that cannot start, shows the file
 * in the file manager instead. True when the native drag started.
 */
export function startNativeDrag(path: string, coverUrl: string | null, packId: string | null): Promise<boolean> {
  return dragFile(path, () => dragIcon(coverUrl, packId))
}

/** Drags a library file with its pack folder's cover (a path on disk) as the picture. */
export function startLibraryDrag(path: string, coverPath: string | null): Promise<boolean> {
  return dragFile(path, () => localDragIcon(coverPath))
}

async function dragFile(path: string, makeIcon: () => Promise<string>): Promise<boolean> {
  try {
    const icon = await makeIcon()
    console.info('[drag] Calling startDrag with:', { path, icon })
    await startDrag({ items: [path], icon })
    console.info('[drag] startDrag completed successfully')
    return true
  } catch (error) {
    console.error('[drag] startDrag failed:', error)
    try {
      await revealInFolder(path)
    } catch (revealError) {
      console.error('[drag] reveal_in_folder failed:', revealError)
    }
    return false
  }
}
