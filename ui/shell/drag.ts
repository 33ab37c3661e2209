import { invoke } from './bridge'

/**
 * Starts a system file drag of `items` with `icon` (a PNG path) under the pointer. Rejects when the
 * drag cannot start, for instance when the mouse button was already released.
 */
export async function startDrag(args: { items: string[]; icon: string }): Promise<void> {
  await invoke('drag|start_drag', args)
}
