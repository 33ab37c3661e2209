import { watch, type Ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { followPlayback } from './playback_followers'
import { LARGE_BARS, PROGRESS_COLOR, SMALL_BARS, WAVE_COLOR, barsPath } from './waveform_bars'
import { observeSize, unobserveSize } from './waveform_sizes'

export const WAVEFORM_DELAY_MS = 100
const SVG_NS = 'http://www.w3.org/2000/svg'
const LAYER_STYLE = 'position:absolute;inset:0;width:100%;height:100%;pointer-events:none'

export interface WaveformOptions {
  large?: () => boolean
}

function drawing(parent: HTMLElement, color: string): SVGPathElement {
  const svg = document.createElementNS(SVG_NS, 'svg')
  svg.setAttribute('preserveAspectRatio', 'none')
  svg.setAttribute('aria-hidden', 'true')
  svg.style.cssText = LAYER_STYLE
  const path = document.createElementNS(SVG_NS, 'path')
  path.setAttribute('fill', color)
  svg.appendChild(path)
  parent.appendChild(svg)
  return path
}

// Draws the server's precomputed peaks (no audio is fetched), a moment after the row is created
// so that rows paint first, and again when its box changes size. While its sample is current, a
// second drawing in the progress colour, clipped at the play position, follows the dock.
export function useWaveform(container: Ref<HTMLElement | null>, sample: () => Sample, options: WaveformOptions = {}) {
  const dock = useDockPlayerStore()
  let timer: ReturnType<typeof setTimeout> | undefined
  let observed: HTMLElement | null = null
  let size: { width: number; height: number } | null = null
  let wave: SVGPathElement | null = null
  let progress: { clip: HTMLDivElement; path: SVGPathElement } | null = null
  let unfollow: (() => void) | null = null

  const bars = () => (options.large?.() ? LARGE_BARS : SMALL_BARS)
  const peaks = () => sample().waveform_peaks ?? []

  function draw() {
    if (!size || !observed) return
    wave ??= drawing(observed, WAVE_COLOR)
    const { viewBox, d } = barsPath(peaks(), bars(), size.width, size.height)
    for (const path of progress ? [wave, progress.path] : [wave]) {
      path.ownerSVGElement?.setAttribute('viewBox', viewBox)
      path.setAttribute('d', d)
    }
  }

  // The progress copy exists while the sample is the dock's, clipped at the play position.
  function showProgress(seconds: number | null) {
    if (seconds === null || !observed) return dropProgress()
    if (!progress) {
      const clip = document.createElement('div')
      clip.style.cssText = LAYER_STYLE
      observed.appendChild(clip)
      progress = { clip, path: drawing(clip, PROGRESS_COLOR) }
      draw()
    }
    const length = sample().duration_seconds ?? 0
    const shown = length > 0 ? Math.min(1, Math.max(0, seconds / length)) : 0
    progress.clip.style.clipPath = `inset(0 ${(100 - shown * 100).toFixed(3)}% 0 0)`
  }

  function start() {
    const el = container.value
    if (!el || !peaks().length || observed) return
    observed = el
    observeSize(el, (width, height) => {
      size = { width, height }
      draw()
    })
    follow()
  }

  let followedId: string | null = null
  function follow() {
    if (followedId === sample().id) return
    unfollow?.()
    followedId = sample().id
    unfollow = followPlayback(dock, followedId, showProgress)
  }

  function dropProgress() {
    progress?.clip.remove()
    progress = null
  }

  function stop() {
    clearTimeout(timer)
    unfollow?.()
    unfollow = followedId = null
    if (observed) unobserveSize(observed)
    wave?.ownerSVGElement?.remove()
    dropProgress()
    observed = wave = size = null
  }

  watch(
    () => [sample().id, peaks(), container.value, options.large?.()] as const,
    () => {
      if (observed && observed === container.value) {
        follow()
        return draw()
      }
      stop()
      if (container.value && peaks().length) timer = setTimeout(start, WAVEFORM_DELAY_MS)
    },
    { immediate: true, flush: 'post' },
  )

  tryOnScopeDispose(stop)
}
