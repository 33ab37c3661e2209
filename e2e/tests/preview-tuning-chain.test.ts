import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Browser, Page } from 'playwright-core'
import { launchBrowser } from '../support/browser'
import { onsets, toneFrequency } from '../support/signal_measure'
import { openStretchHarness, type StretchHarness } from '../support/stretch_harness'

const SAMPLE_RATE = 48000

interface Render {
  signal: 'sine' | 'clicks'
  seconds: number
  rate: number
  semitones: number
}

// Renders a signal through the preview chain offline: the source plays at the tuning's rate
// (as the media element does) into the stretch worklet.
function render(page: Page, job: Render): Promise<number[]> {
  return page.evaluate(async ({ signal, seconds, rate, semitones, sampleRate }) => {
    const { createStretchNode, tuneStretchNode } = (window as unknown as { stretchChain: Record<string, (...args: unknown[]) => Promise<AudioNode>> }).stretchChain
    const input = new AudioBuffer({ length: seconds * sampleRate, sampleRate, numberOfChannels: 1 })
    const data = input.getChannelData(0)
    for (let i = 0; i < data.length; i++) {
      if (signal === 'sine') data[i] = 0.5 * Math.sin((2 * Math.PI * 440 * i) / sampleRate)
      // 120 BPM: a 5 ms click burst every half second.
      else data[i] = i % (sampleRate / 2) < sampleRate * 0.005 ? 0.8 * Math.sin((2 * Math.PI * 2000 * i) / sampleRate) : 0
    }
    const context = new OfflineAudioContext(2, Math.ceil((seconds / rate + 1) * sampleRate), sampleRate)
    const stretch = await createStretchNode(context)
    await tuneStretchNode(stretch, { rate, semitones })
    const source = new AudioBufferSourceNode(context, { buffer: input, playbackRate: rate })
    source.connect(stretch)
    stretch.connect(context.destination)
    source.start()
    const output = await context.startRendering()
    return Array.from(output.getChannelData(0))
  }, { ...job, sampleRate: SAMPLE_RATE })
}

describe('preview processing chain, rendered offline in Chromium', () => {
  let browser: Browser
  let harness: StretchHarness
  let page: Page
  beforeAll(async () => {
    browser = await launchBrowser()
    harness = await openStretchHarness(browser)
    page = harness.page
  })
  afterAll(async () => {
    await harness?.close()
    await browser?.close()
  })

  it.each([
    ['+3 semitones, tempo kept', 1, 3, 523.25],
    ['stretched 128 → 100 BPM, pitch kept', 100 / 128, 0, 440],
    ['stretched 128 → 100 BPM and +3 semitones', 100 / 128, 3, 523.25],
    ['sped up 100 → 125 BPM and −5 semitones', 1.25, -5, 329.63],
  ])('a 440 Hz sine, %s, measures the tuned pitch within half a percent', async (_, rate, semitones, expected) => {
    const output = await render(page, { signal: 'sine', seconds: 3, rate, semitones })
    // Past the worklet's latency and before the tone ends.
    const measured = toneFrequency(output, SAMPLE_RATE, 1, 2)
    expect(Math.abs(measured - expected) / expected).toBeLessThan(0.005)
  })

  it('a click track at 120 BPM stretched to 100 BPM has its clicks 600 ms apart and lasts 1.2 times as long', async () => {
    const output = await render(page, { signal: 'clicks', seconds: 4, rate: 100 / 120, semitones: 0 })
    const clicks = onsets(output, SAMPLE_RATE)
    expect(clicks).toHaveLength(8)
    for (let i = 1; i < clicks.length; i++) expect(Math.abs(clicks[i] - clicks[i - 1] - 0.6)).toBeLessThan(0.005)
    // First click to last: 3.5 s in the original.
    expect(Math.abs((clicks[7] - clicks[0]) / 3.5 - 1.2)).toBeLessThan(0.012)
  })
})
