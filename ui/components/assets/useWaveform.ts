import { shallowRef, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import WaveSurfer from 'wavesurfer.js'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { whenNearView } from './near_view'

export const WAVEFORM_DELAY_MS = 100

export interface WaveformOptions {
  enabled?: () => boolean
  large?: () => boolean
}

// Draws the server's precomputed peaks (no audio is fetched); created a moment after the
// row so that long lists paint their rows first, and only once the row nears the view:
// a thousand drawers at once would stall the page for seconds.
export function useWaveform(container: Ref<HTMLElement | null>, sample: () => Sample, options: WaveformOptions = {}) {
  const dock = useDockPlayerStore()
  const waveform = shallowRef<WaveSurfer | null>(null)
  let timer: ReturnType<typeof setTimeout> | undefined
  const seen = shallowRef(false)
  let stopObserving = () => {}
  watch(
    container,
    (el) => {
      stopObserving()
      if (el && !seen.value) stopObserving = whenNearView(el, () => (seen.value = true))
    },
    { immediate: true, flush: 'post' },
  )

  function create() {
    const el = container.value
    const peaks = sample().waveform_peaks
    if (!el || !peaks?.length || waveform.value) return
    const large = options.large?.() ?? false
    const ws = WaveSurfer.create({
      container: el,
      height: el.clientHeight || 24,
      waveColor: 'rgba(255, 255, 255, 0.3)',
      progressColor: 'rgba(255, 255, 255, 0.8)',
      barWidth: large ? 1.5 : 2,
      barGap: large ? 0.01 : 1,
      barRadius: large ? 1 : 2,
      cursorWidth: 0,
      normalize: true,
      interact: false,
    })
    ws.on('ready', () => {
      const s = sample()
      if (dock.currentSample?.id === s.id && s.duration_seconds) dock.duration = s.duration_seconds
    })
    void ws.load('', [peaks], sample().duration_seconds ?? 0).catch(() => undefined)
    waveform.value = ws
  }

  function schedule() {
    clearTimeout(timer)
    if (!(options.enabled?.() ?? true)) return
    if (!sample().waveform_peaks?.length || !seen.value) return
    timer = setTimeout(create, WAVEFORM_DELAY_MS)
  }

  watch(
    () => [sample().waveform_peaks, container.value, seen.value, options.enabled?.() ?? true] as const,
    () => {
      if (!waveform.value) schedule()
    },
    { immediate: true },
  )

  function setTime(seconds: number) {
    waveform.value?.setTime(seconds)
  }

  function destroy() {
    clearTimeout(timer)
    stopObserving()
    waveform.value?.destroy()
    waveform.value = null
  }

  tryOnScopeDispose(destroy)

  return { waveform, setTime, destroy }
}
