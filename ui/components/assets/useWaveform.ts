import { shallowRef, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import WaveSurfer from 'wavesurfer.js'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'

export const WAVEFORM_DELAY_MS = 100

export interface WaveformOptions {
  large?: () => boolean
}

// Draws the server's precomputed peaks (no audio is fetched), a moment after the row is
// created so that rows paint first; its progress follows the dock while its sample is current.
export function useWaveform(container: Ref<HTMLElement | null>, sample: () => Sample, options: WaveformOptions = {}) {
  const dock = useDockPlayerStore()
  const waveform = shallowRef<WaveSurfer | null>(null)
  let timer: ReturnType<typeof setTimeout> | undefined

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
      if (isCurrent()) ws.setTime(dock.currentTime)
    })
    void ws.load('', [peaks], sample().duration_seconds ?? 0).catch(() => undefined)
    waveform.value = ws
  }

  const isCurrent = () => dock.currentSample?.id === sample().id

  watch(
    () => [sample().waveform_peaks, container.value] as const,
    () => {
      clearTimeout(timer)
      if (!waveform.value && container.value && sample().waveform_peaks?.length) timer = setTimeout(create, WAVEFORM_DELAY_MS)
    },
    { immediate: true, flush: 'post' },
  )

  watch(
    () => (isCurrent() ? dock.currentTime : 0),
    (seconds) => waveform.value?.setTime(seconds),
  )

  tryOnScopeDispose(() => {
    clearTimeout(timer)
    waveform.value?.destroy()
    waveform.value = null
  })

  return { waveform }
}
