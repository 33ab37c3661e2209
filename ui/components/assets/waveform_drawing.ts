import { toRaw } from 'vue'
import type { Sample } from '@/stores/catalog_types'
import type { useDockPlayerStore } from '@/stores/dock_player'
import { followPlayback } from './playback_followers'
import { LARGE_BARS, PROGRESS_COLOR, SMALL_BARS, WAVE_COLOR, barsPath } from './waveform_bars'
import { observeSize, unobserveSize } from './waveform_sizes'

export const WAVEFORM_DELAY_MS = 100
const SVG_NS = 'http://www.w3.org/2000/svg'
const LAYER_STYLE = 'position:absolute;inset:0;width:100%;height:100%;pointer-events:none'

type DockPlayer = ReturnType<typeof useDockPlayerStore>

export interface WaveformDrawing {
  /** Shows this sample's peaks in the box; the same sample and size again draws nothing. */
  show(sample: Sample, large: boolean): void
  stop(): void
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

// Draws the server's precomputed peaks (no audio is fetched) into a box, a moment after the box
// is given a sample so that rows paint first, and again when the box changes size. While its
// sample is current, a second drawing in the progress colour, clipped at the play position,
// follows the dock. Plain state on the box, not a component: every drawn row has one.
export function createWaveformDrawing(box: HTMLElement, dock: DockPlayer): WaveformDrawing {
  let sample: Sample | null = null
  let large = false
  let timer: ReturnType<typeof setTimeout> | undefined
  let observed = false
  let size: { width: number; height: number } | null = null
  let wave: SVGPathElement | null = null
  let progress: { clip: HTMLDivElement; path: SVGPathElement } | null = null
  let unfollow: (() => void) | null = null
  let followedId: string | null = null

  // The peaks are only read, and a reactive array would track each of its hundreds of reads.
  const peaks = () => toRaw(sample?.waveform_peaks) ?? []

  function draw() {
    if (!size || !observed) return
    wave ??= drawing(box, WAVE_COLOR)
    const { viewBox, d } = barsPath(peaks(), large ? LARGE_BARS : SMALL_BARS, size.width, size.height)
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
      box.appendChild(clip)
      progress = { clip, path: drawing(clip, PROGRESS_COLOR) }
      draw()
    }
    const length = sample?.duration_seconds ?? 0
    const shown = length > 0 ? Math.min(1, Math.max(0, seconds / length)) : 0
    progress.clip.style.clipPath = `inset(0 ${(100 - shown * 100).toFixed(3)}% 0 0)`
  }

  function follow() {
    if (!sample || followedId === sample.id) return
    unfollow?.()
    followedId = sample.id
    unfollow = followPlayback(dock, followedId, showProgress)
  }

  function start() {
    if (observed || !peaks().length) return
    observed = true
    observeSize(box, (width, height) => {
      size = { width, height }
      draw()
    })
    follow()
  }

  function dropProgress() {
    progress?.clip.remove()
    progress = null
  }

  function stop() {
    clearTimeout(timer)
    unfollow?.()
    unfollow = followedId = null
    if (observed) unobserveSize(box)
    wave?.ownerSVGElement?.remove()
    dropProgress()
    observed = false
    wave = size = null
  }

  function show(next: Sample, nextLarge: boolean) {
    const same = sample?.id === next.id && toRaw(sample.waveform_peaks) === toRaw(next.waveform_peaks) && large === nextLarge
    sample = next
    large = nextLarge
    if (same) return
    if (observed) {
      follow()
      return draw()
    }
    clearTimeout(timer)
    if (peaks().length) timer = setTimeout(start, WAVEFORM_DELAY_MS)
  }

  return { show, stop }
}
