import { ref, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { LOADING_MESSAGES, shuffled } from './loading_messages'

export const MESSAGE_MS = 3000
export const MESSAGE_GAP_MS = 500

// Rotates shuffled loading lines while `active`; the list is reshuffled on every wrap.
export function useLoadingMessages(active: Ref<boolean>) {
  const order = ref<string[]>(shuffled(LOADING_MESSAGES))
  const index = ref(0)
  const visible = ref(false)
  let interval: ReturnType<typeof setInterval> | undefined
  let gap: ReturnType<typeof setTimeout> | undefined

  function stop() {
    clearInterval(interval)
    clearTimeout(gap)
    visible.value = false
  }

  function start() {
    stop()
    order.value = shuffled(LOADING_MESSAGES)
    index.value = 0
    visible.value = true
    interval = setInterval(() => {
      visible.value = false
      gap = setTimeout(() => {
        index.value = (index.value + 1) % order.value.length
        if (index.value === 0) order.value = shuffled(LOADING_MESSAGES)
        visible.value = true
      }, MESSAGE_GAP_MS)
    }, MESSAGE_MS)
  }

  watch(active, (on) => (on ? start() : stop()), { immediate: true })
  tryOnScopeDispose(stop)

  return { message: () => order.value[index.value], index, visible }
}
