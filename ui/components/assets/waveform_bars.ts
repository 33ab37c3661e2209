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

export interface BarsPath {
  /** The drawing's own coordinates: device pixels of the box. */
  viewBox: string
  d: string
}

// A rectangle with corners rounded as the canvas's roundRect rounds them: radii that do not fit shrink.
function roundedBar(x: number, y: number, w: number, h: number, radius: number): string {
  const r = Math.min(radius, w / 2, h / 2)
  if (r <= 0) return `M${x},${y}h${w}v${h}h${-w}z`
  const across = w - 2 * r
  const down = h - 2 * r
  const arc = (dx: number, dy: number) => `a${r},${r} 0 0 1 ${dx},${dy}`
  return `M${x + r},${y}h${across}${arc(r, r)}v${down}${arc(-r, r)}h${-across}${arc(-r, -r)}v${-down}${arc(r, -r)}z`
}

// Normalised peaks as the bars of the waveform component's own geometry, as one SVG path: an inline
// drawing is painted with the row it sits in, where a canvas is a layer of its own that the
// compositor draws again at every scrolled frame.
export function barsPath(peaks: readonly number[], bars: BarStyle, cssWidth: number, cssHeight: number): BarsPath {
  const pixelRatio = getPixelRatio(window.devicePixelRatio)
  const width = Math.round(cssWidth * pixelRatio)
  const height = Math.round((cssHeight || FALLBACK_HEIGHT) * pixelRatio)
  const viewBox = `0 0 ${width} ${height}`
  if (!width || !peaks.length) return { viewBox, d: '' }
  const channelData = [peaks as number[]]
  const config = calculateBarRenderConfig({ width, height, length: peaks.length, options: { container: '', ...bars }, pixelRatio })
  const vScale = calculateVerticalScale({ channelData, barHeight: 1, normalize: true, maxPeak: undefined })
  const segments = calculateBarSegments({
    channelData,
    barIndexScale: config.barIndexScale,
    barSpacing: config.barSpacing,
    barWidth: config.barWidth,
    halfHeight: config.halfHeight,
    vScale,
    canvasHeight: height,
    barAlign: undefined,
    barMinHeight: config.barMinHeight,
  })
  return { viewBox, d: segments.map((s) => roundedBar(s.x, s.y, s.width, s.height, config.barRadius)).join('') }
}
