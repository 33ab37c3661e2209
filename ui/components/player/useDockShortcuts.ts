import { useEventListener } from '@vueuse/core'
import { isTypingTarget } from '@/components/assets/typing_target'
import { useDockPlayerStore } from '@/stores/dock_player'

// Space, ArrowLeft and ArrowRight for the dock, except in fields, inside sample rows (a
// focused row handles its own keys) and on a slider, whose arrows move its own value.
export function useDockShortcuts(togglePlay: () => void) {
  const dock = useDockPlayerStore()
  useEventListener(document, 'keydown', (event: KeyboardEvent) => {
    const isSpace = event.code === 'Space' || event.key === ' '
    if (!isSpace && event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return
    if (event.defaultPrevented || isTypingTarget(event.target) || !dock.currentSample) return
    const focused = document.activeElement
    if (focused instanceof HTMLElement && focused.closest('[data-asset-item], [role="slider"]')) return
    event.preventDefault()
    if (isSpace) togglePlay()
    else dock.nextSample(event.key === 'ArrowLeft' ? -1 : 1)
  })
}
