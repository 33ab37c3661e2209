import { nextTick, onMounted, ref, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'

export const MAIN_SCROLL_SELECTOR = '[data-testid="page-scroll"] [data-overlayscrollbars-viewport]'
const POLL_MS = 100

function scrollableAncestor(el: HTMLElement): HTMLElement | null {
  for (let node = el.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node)
    if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight) return node
  }
  return null
}

// Shows a compact bar once the filter bar has scrolled entirely out of view.
export function usePinnedBar(target: Ref<HTMLElement | null>, enabled: () => boolean) {
  const pinned = ref(false)
  const scrollArea = ref<HTMLElement | null>(null)
  let observer: IntersectionObserver | null = null
  let poll: ReturnType<typeof setInterval> | undefined

  function observe() {
    observer?.disconnect()
    observer = null
    pinned.value = false
    const el = target.value
    if (!enabled() || !el || !scrollArea.value) return
    observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) pinned.value = !entry.isIntersecting
      },
      { root: scrollableAncestor(el) ?? scrollArea.value, threshold: 0 },
    )
    observer.observe(el)
  }

  onMounted(async () => {
    await nextTick()
    await nextTick()
    const find = () => {
      const area = document.querySelector<HTMLElement>(MAIN_SCROLL_SELECTOR)
      if (!area) return false
      clearInterval(poll)
      scrollArea.value = area
      observe()
      return true
    }
    if (!find()) poll = setInterval(find, POLL_MS)
  })

  watch(enabled, () => void nextTick(observe))

  function scrollToTop() {
    scrollArea.value?.scrollTo({ top: 0, behavior: 'smooth' })
  }

  tryOnScopeDispose(() => {
    clearInterval(poll)
    observer?.disconnect()
  })

  return { pinned, scrollToTop }
}
