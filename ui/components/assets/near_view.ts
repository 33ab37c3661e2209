// One IntersectionObserver per scroll area for every waveform in it: a thousand rows each
// with its own observer cost seconds to set up and checked each row on every scroll.
const NEAR_VIEW_MARGIN = '300px 0px'

interface SharedObserver {
  observer: IntersectionObserver
  waiting: Map<Element, () => void>
}

const observers = new Map<Element | null, SharedObserver>()

function observerFor(root: Element | null): SharedObserver {
  let shared = observers.get(root)
  if (shared) return shared
  const waiting = new Map<Element, () => void>()
  const observer = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue
        const seen = waiting.get(entry.target)
        stopWatching(root, entry.target)
        seen?.()
      }
    },
    { root, rootMargin: NEAR_VIEW_MARGIN },
  )
  shared = { observer, waiting }
  observers.set(root, shared)
  return shared
}

function stopWatching(root: Element | null, el: Element) {
  const shared = observers.get(root)
  if (!shared?.waiting.delete(el)) return
  shared.observer.unobserve(el)
  if (shared.waiting.size === 0) {
    shared.observer.disconnect()
    observers.delete(root)
  }
}

/**
 * Calls `seen` once, when `el` first comes within a few hundred pixels of the view of the
 * scroll area it sits in (measured against the window, rows just below would be clipped away
 * by the scroll area). Returns the function that stops watching.
 */
export function whenNearView(el: Element, seen: () => void): () => void {
  const root = el.closest('[data-overlayscrollbars-viewport]')
  const shared = observerFor(root)
  shared.waiting.set(el, seen)
  shared.observer.observe(el)
  return () => stopWatching(root, el)
}
