import { calculateBarRenderConfig, calculateBarSegments, calculateVerticalScale, getPixelRatio } from 'wavesurfer.js/dist/renderer-utils.js'

export const WAVE_COLOR = 'rgba(255, 255, 255, 0.3)'
export const PROGRESS_COLOR = 'rgba(255, 255, 255, 0.8)'
const FALLBACK_HEIGHT = 24

export interface BarStyle {
  barWidth: number
  barGap: number
  barRadius: number
}

export const SMALL_BARS: BarStyle = { barWidth: 2, barGap: 1, barRadius: 2 }
export const LARGE_BARS: BarStyle = { barWidth: 1.5, barGap: 0.01, barRadius: 1 }

// Draws normalised peaks as bars with the waveform component's own bar geometry, so a
// row needs a canvas rather than a whole player with its shadow tree and media element.
export function drawPeaks(canvas: HTMLCanvasElement, peaks: readonly number[], bars: BarStyle, color: string, cssWidth: number, cssHeight: number) {
  const pixelRatio = getPixelRatio(window.devicePixelRatio)
  const height = cssHeight || FALLBACK_HEIGHT
  const width = Math.round(cssWidth * pixelRatio)
  const pixelHeight = Math.round(height * pixelRatio)
  // Resizing a canvas drops its buffer, so a canvas taken from another row of the same size is only cleared.
  if (canvas.width !== width) canvas.width = width
  if (canvas.height !== pixelHeight) canvas.height = pixelHeight
  const ctx = canvas.getContext('2d')
  if (!ctx) return
  ctx.clearRect(0, 0, width, pixelHeight)
  if (!width || !peaks.length) return
  const channelData = [peaks as number[]]
  const config = calculateBarRenderConfig({ width: canvas.width, height: canvas.height, length: peaks.length, options: { container: canvas, ...bars }, pixelRatio })
  const vScale = calculateVerticalScale({ channelData, barHeight: 1, normalize: true, maxPeak: undefined })
  const segments = calculateBarSegments({
    channelData,
    barIndexScale: config.barIndexScale,
    barSpacing: config.barSpacing,
    barWidth: config.barWidth,
    halfHeight: config.halfHeight,
    vScale,
    canvasHeight: canvas.height,
    barAlign: undefined,
    barMinHeight: config.barMinHeight,
  })
  ctx.fillStyle = color
  ctx.beginPath()
  for (const s of segments) {
    if (config.barRadius) ctx.roundRect(s.x, s.y, s.width, s.height, config.barRadius)
    else ctx.rect(s.x, s.y, s.width, s.height)
  }
  ctx.fill()
}
