import { onMounted, shallowRef, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'

const SCROLL_AREA_SELECTOR = '[data-overlayscrollbars-viewport]'
const POLL_MS = 100

function scrollableAncestor(el: HTMLElement): HTMLElement | null {
  for (let node = el.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node)
    if (overflowY === 'auto' || overflowY === 'scroll') return node
  }
  return null
}

/**
 * The element whose scrolling moves `target`: the scroll area it sits in, else its nearest
 * scrolling ancestor, else the document. The layout's scroll area sets itself up once it has
 * mounted, after what it holds, so until it has, the nearest ancestor stands in and the area is
 * looked for again.
 */
export function useScrollParent(target: Ref<HTMLElement | null>) {
  const parent = shallowRef<HTMLElement | null>(null)
  let poll: ReturnType<typeof setInterval> | undefined

  function resolve(): boolean {
    const el = target.value
    if (!el) return false
    const area = el.closest<HTMLElement>(SCROLL_AREA_SELECTOR)
    parent.value = area ?? scrollableAncestor(el) ?? (document.scrollingElement as HTMLElement | null)
    return !!area || !el.closest('[data-overlayscrollbars-initialize], [data-slot="scroll-area"]')
  }

  onMounted(() => {
    if (!resolve()) poll = setInterval(() => resolve() && clearInterval(poll), POLL_MS)
  })
  tryOnScopeDispose(() => clearInterval(poll))

  return parent
}
