import { revealInFolder } from '@/shell/commands'
import { startDrag } from '@/shell/drag'
import { cachedCover, coverDragIcon, invisibleDragIcon } from './drag_icons'

async function dragIcon(coverUrl: string | null, packId: string | null): Promise<string> {
  if (!coverUrl || !packId) return invisibleDragIcon()
  const cover = await cachedCover(coverUrl, packId)
  return cover ? coverDragIcon(cover, packId) : invisibleDragIcon()
}

/**
 * Hands the saved file to the system's drag; when that cannot start, shows the file
 * in the file manager instead. True when the native drag started.
 */
export async function startNativeDrag(path: string, coverUrl: string | null, packId: string | null): Promise<boolean> {
  try {
    const icon = await dragIcon(coverUrl, packId)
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
