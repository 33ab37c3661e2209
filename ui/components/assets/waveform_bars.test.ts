import { afterEach, describe, expect, it } from 'vitest'
import { SMALL_BARS, barsPath } from './waveform_bars'

// Each bar is one closed subpath: "M x,y ... z".
function bars(d: string) {
  return [...d.matchAll(/M([\d.]+),([\d.]+)h([\d.-]+)(?:a([\d.]+),)?/g)].map((m) => ({ x: Number(m[1]), y: Number(m[2]), radius: m[4] ? Number(m[4]) : 0 }))
}

describe('barsPath', () => {
  afterEach(() => {
    window.devicePixelRatio = 1
  })

  it('draws one bar per 3 px of width, the loudest spanning the whole height', () => {
    const peaks = Array.from({ length: 200 }, (_, i) => (i === 100 ? 1 : 0.25))
    const { viewBox, d } = barsPath(peaks, SMALL_BARS, 60, 24)
    expect(viewBox).toBe('0 0 60 24')
    const drawn = bars(d)
    expect(drawn).toHaveLength(20)
    expect(drawn.map((b) => b.x - b.radius)).toEqual(Array.from({ length: 20 }, (_, i) => i * 3))
    // Only the loudest bar starts at the top; the rest are a quarter as tall, centred.
    expect(drawn.filter((b) => b.y === 0)).toHaveLength(1)
    expect(drawn.filter((b) => b.y === 9)).toHaveLength(19)
  })

  it('shrinks the corners of bars too short for them, as the canvas does', () => {
    const { d } = barsPath([1, 0.001, 1, 0.001], SMALL_BARS, 12, 24)
    expect(bars(d).map((b) => b.radius)).toEqual([1, 0.5, 1, 0.5])
  })

  it('works in device pixels, so the bars stay sharp on dense screens', () => {
    window.devicePixelRatio = 2
    const { viewBox, d } = barsPath([1, 1, 1, 1], SMALL_BARS, 12, 24)
    expect(viewBox).toBe('0 0 24 48')
    expect(bars(d).map((b) => b.x - b.radius)).toEqual([0, 6, 12, 18])
  })

  it('draws nothing without peaks or width', () => {
    expect(barsPath([], SMALL_BARS, 60, 24).d).toBe('')
    expect(barsPath([1, 2], SMALL_BARS, 0, 24).d).toBe('')
  })
})
