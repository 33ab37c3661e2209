type SizeCallback = (width: number, height: number) => void

// One observer for every waveform of the page: long lists add and drop boxes as they scroll,
// and an observer per box cost more than the drawing it triggers.
const callbacks = new Map<Element, SizeCallback>()
let observer: ResizeObserver | null = null

function onResize(entries: ResizeObserverEntry[]) {
  for (const entry of entries) callbacks.get(entry.target)?.(entry.contentRect.width, entry.contentRect.height)
}

/** Calls back with the element's content size now (on the next layout) and whenever it changes. */
export function observeSize(el: Element, callback: SizeCallback) {
  observer ??= new ResizeObserver(onResize)
  callbacks.set(el, callback)
  observer.observe(el)
}

export function unobserveSize(el: Element) {
  callbacks.delete(el)
  observer?.unobserve(el)
}
