import { computed, watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { LARGE_BARS, PROGRESS_COLOR, SMALL_BARS, WAVE_COLOR, drawPeaks } from './waveform_drawing'
import { observeSize, unobserveSize } from './waveform_sizes'
import { giveBackCanvas, takeCanvas } from './waveform_canvases'

export const WAVEFORM_DELAY_MS = 100

export interface WaveformOptions {
  large?: () => boolean
}

function layer<K extends 'canvas' | 'div'>(el: HTMLElement, tag: K): HTMLElementTagNameMap[K] {
  const node = (tag === 'canvas' ? takeCanvas() : document.createElement(tag)) as HTMLElementTagNameMap[K]
  node.style.cssText = 'position:absolute;inset:0;width:100%;height:100%;pointer-events:none'
  el.appendChild(node)
  return node
}

// Draws the server's precomputed peaks into a canvas (no audio is fetched), a moment after the
// row is created so that rows paint first, and again when its box changes size. While its sample
// is current, a second canvas in the progress colour, clipped at the play position, follows the dock.
export function useWaveform(container: Ref<HTMLElement | null>, sample: () => Sample, options: WaveformOptions = {}) {
  const dock = useDockPlayerStore()
  let timer: ReturnType<typeof setTimeout> | undefined
  let observed: HTMLElement | null = null
  let size: { width: number; height: number } | null = null
  let wave: HTMLCanvasElement | null = null
  let progress: { clip: HTMLDivElement; canvas: HTMLCanvasElement } | null = null

  const isCurrent = computed(() => dock.currentSample?.id === sample().id)
  const bars = () => (options.large?.() ? LARGE_BARS : SMALL_BARS)
  const peaks = () => sample().waveform_peaks ?? []

  function draw() {
    if (!size || !observed) return
    wave ??= layer(observed, 'canvas')
    drawPeaks(wave, peaks(), bars(), WAVE_COLOR, size.width, size.height)
    if (progress) drawPeaks(progress.canvas, peaks(), bars(), PROGRESS_COLOR, size.width, size.height)
  }

  function clipProgress(seconds: number) {
    if (!progress) return
    const length = sample().duration_seconds ?? 0
    const shown = length > 0 ? Math.min(1, Math.max(0, seconds / length)) : 0
    progress.clip.style.clipPath = `inset(0 ${(100 - shown * 100).toFixed(3)}% 0 0)`
  }

  function showProgress(on: boolean) {
    if (on && !progress && observed) {
      const clip = layer(observed, 'div')
      progress = { clip, canvas: layer(clip, 'canvas') }
      clipProgress(dock.currentTime)
      draw()
    } else if (!on && progress) {
      dropProgress()
    }
  }

  function start() {
    const el = container.value
    if (!el || !peaks().length || observed) return
    observed = el
    observeSize(el, (width, height) => {
      size = { width, height }
      draw()
    })
    showProgress(isCurrent.value)
  }

  function dropProgress() {
    if (!progress) return
    giveBackCanvas(progress.canvas)
    progress.clip.remove()
    progress = null
  }

  function stop() {
    clearTimeout(timer)
    if (observed) unobserveSize(observed)
    if (wave) giveBackCanvas(wave)
    dropProgress()
    observed = wave = size = null
  }

  watch(
    () => [peaks(), container.value] as const,
    () => {
      if (observed && observed === container.value) return draw()
      stop()
      if (container.value && peaks().length) timer = setTimeout(start, WAVEFORM_DELAY_MS)
    },
    { immediate: true, flush: 'post' },
  )
  watch(() => options.large?.(), draw)
  watch(isCurrent, showProgress)
  watch(
    () => (isCurrent.value ? dock.currentTime : 0),
    (seconds) => clipProgress(seconds),
  )

  tryOnScopeDispose(stop)
}
