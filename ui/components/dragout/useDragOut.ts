import { ref, toValue, type MaybeRefOrGetter } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { isDesktop } from '@/shell/desktop'
import { useDownloadStore } from '@/stores/download'
import { useSampleStore } from '@/stores/sample'
import type { Sample } from '@/stores/catalog_types'
import { createGhost, moveGhost, removeGhost } from './drag_ghost'
import { runDragSequence } from './drag_sequence'

export const DRAG_THRESHOLD_PX = 8
export const HOLD_BEFORE_DIALOG_MS = 300
export const HINT_DURATION_MS = 3000
export const DRAG_HINT = 'Папка открыта — перетащите файл в DAW'

/**
 * Drag-out of one sample row: a downloaded sample moved 8 px leaves the window as a
 * file; a sample not yet downloaded, held for 300 ms, asks for a download first.
 */
export function useDragOut(sample: MaybeRefOrGetter<Sample>) {
  const downloads = useDownloadStore()
  const samples = useSampleStore()
  // Read at a press, not rendered: a plain getter, as every drawn row has one.
  const isDownloaded = () => downloads.latestItemFor(toValue(sample).id)?.status === 'done'
  const dragging = ref(false)
  const hint = ref('')

  let pressPoint: { x: number; y: number } | null = null
  let sequenceRunning = false
  let pressTimer: ReturnType<typeof setTimeout> | undefined
  let hintTimer: ReturnType<typeof setTimeout> | undefined
  let coverUrl: string | null = null
  let packId: string | null = null
  // Set when a release ends a drag, so the click that follows does not play the sample.
  let dragEnded = false

  function showHint(): void {
    hint.value = DRAG_HINT
    clearTimeout(hintTimer)
    hintTimer = setTimeout(() => (hint.value = ''), HINT_DURATION_MS)
  }

  function onPointerDown(event: PointerEvent): void {
    if (!isDesktop || event.button !== 0 || sequenceRunning) return
    const current = toValue(sample)
    if (!isDownloaded()) {
      clearTimeout(pressTimer)
      pressTimer = setTimeout(() => samples.showDragRequiresDownloadDialog(current.id, current), HOLD_BEFORE_DIALOG_MS)
      return
    }
    pressPoint = { x: event.clientX, y: event.clientY }
    dragging.value = false
    hint.value = ''
    coverUrl = current.sample_pack?.cover_url || null
    packId = current.sample_pack?.id || null
  }

  async function startSequence(): Promise<void> {
    sequenceRunning = true
    try {
      const outcome = await runDragSequence({ sample: toValue(sample), downloadFolder: downloads.downloadFolder, coverUrl, packId })
      if (outcome === 'revealed') showHint()
    } catch (error) {
      console.error('[drag] drag-out failed:', error)
      removeGhost()
    } finally {
      sequenceRunning = false
    }
  }

  function onPointerMove(event: PointerEvent): void {
    if (!pressPoint || !isDownloaded()) return
    if (dragging.value) {
      event.preventDefault()
      moveGhost(event.clientX, event.clientY)
      return
    }
    if (Math.hypot(event.clientX - pressPoint.x, event.clientY - pressPoint.y) < DRAG_THRESHOLD_PX) return
    dragging.value = true
    event.preventDefault()
    document.body.style.userSelect = 'none'
    createGhost(event.clientX, event.clientY, coverUrl)
    document.addEventListener('pointermove', onPointerMove)
    document.addEventListener('pointerup', onPointerUp)
    void startSequence()
  }

  function onPointerUp(): void {
    clearTimeout(pressTimer)
    if (dragging.value) dragEnded = true
    pressPoint = null
    dragging.value = false
    sequenceRunning = false
    removeGhost()
    document.body.style.userSelect = ''
    document.removeEventListener('pointermove', onPointerMove)
    document.removeEventListener('pointerup', onPointerUp)
  }

  /** True once for the click that closes a drag: that click must not play the sample. */
  function consumeDragClick(): boolean {
    const ended = dragEnded
    dragEnded = false
    return ended
  }

  tryOnScopeDispose(() => {
    onPointerUp()
    clearTimeout(hintTimer)
  })

  return { isDownloaded, dragging, hint, onPointerDown, onPointerMove, onPointerUp, consumeDragClick }
}
