import path from 'node:path'
import { expect } from 'vitest'
import type { Page } from 'playwright-core'
import { mediaTime } from './catalogue'
import { artifactsDir } from './paths'
import { giveAudio } from './long_audio'
import { runSql } from './service_db'
import type { Service } from './service'
import { toneWav } from './wav'

const TONE_SECONDS = 60

/** Makes the samples chosen by `where` 440 Hz tone loops of the given tempo and key. */
export function giveToneLoops(service: Service, where: string, bpm: number, key: string): void {
  giveAudio(service, where, 'e2e/tone_440.wav', () => toneWav(16000, TONE_SECONDS), TONE_SECONDS)
  runSql(service, `UPDATE samples SET sample_type = 'loop', bpm = ${bpm}, key = '${key}' WHERE ${where};`)
}

/**
 * Before any page script: every node that feeds the audio output also feeds an analyser on
 * `window.__audioTap`, so a test hears what the page plays through Web Audio.
 */
export const audioTapScript = `(() => {
  const connect = AudioNode.prototype.connect
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest)
    if (target instanceof AudioDestinationNode) {
      const context = this.context
      context.__tap ??= new AnalyserNode(context, { fftSize: 32768 })
      window.__audioTap = context.__tap
      connect.call(this, context.__tap)
    }
    return result
  }
})()`

/** Waits until the page's Web Audio output is a tone of `hz` within `tolerance` (a fraction). */
export async function waitForHeardPitch(page: Page, hz: number, tolerance = 0.015, timeout = 30_000): Promise<void> {
  await page.waitForFunction(
    ([expected, within]) => {
      const tap = (window as unknown as { __audioTap?: AnalyserNode }).__audioTap
      if (!tap) return false
      const data = new Float32Array(tap.fftSize)
      tap.getFloatTimeDomainData(data)
      let first = -1
      let last = -1
      let count = 0
      let peak = 0
      for (let i = 1; i < data.length; i++) {
        peak = Math.max(peak, Math.abs(data[i]))
        if (data[i - 1] < 0 && data[i] >= 0) {
          const at = i - 1 + data[i - 1] / (data[i - 1] - data[i])
          if (first < 0) first = at
          last = at
          count++
        }
      }
      if (peak < 0.01 || count < 2) return false
      const measured = ((count - 1) * tap.context.sampleRate) / (last - first)
      return Math.abs(measured - expected) / expected < within
    },
    [hz, tolerance] as const,
    { timeout, polling: 100 },
  )
}

type HowlerWindow = { Howler?: { _howls: { _sounds: { _node?: HTMLAudioElement }[] }[] } }

/** The playback rate and pitch keeping of the page's streamed sound. */
export async function mediaPlayback(page: Page): Promise<{ rate: number; preservesPitch: boolean; paused: boolean }> {
  return page.evaluate(() => {
    const node = (window as unknown as HowlerWindow).Howler?._howls.at(-1)?._sounds[0]?._node
    return { rate: node?.playbackRate ?? 0, preservesPitch: node?.preservesPitch ?? true, paused: node?.paused ?? true }
  })
}

/**
 * Turns "Подстроить превью" on or off through the dock's "Мой проект" control. By selectors in
 * the page, since the desktop's Chromium 102 cannot run Playwright's locators.
 */
export async function setPreviewTuning(page: Page, on: boolean): Promise<void> {
  const toggle = '[data-testid="preview-tuning-switch"]'
  await page.evaluate(() => document.querySelector<HTMLElement>('[data-testid="project-control"]')!.click())
  await page.waitForFunction((css) => document.querySelector(css) !== null, toggle)
  await page.evaluate(
    ([css, want]) => {
      const element = document.querySelector<HTMLElement>(css)!
      if (element.getAttribute('aria-checked') !== want) element.click()
    },
    [toggle, String(on)] as const,
  )
  await page.waitForFunction(([css, want]) => document.querySelector(css)?.getAttribute('aria-checked') === want, [toggle, String(on)] as const)
  await page.keyboard.press('Escape')
  await page.waitForFunction((css) => document.querySelector(css) === null, toggle)
}

/** The text of the dock's tuning note, or null when it shows none. */
export async function dockTuning(page: Page): Promise<string | null> {
  return page.evaluate(() => document.querySelector('[data-testid="dock-tuning"]')?.textContent?.trim() ?? null)
}

/** The project the tests set before the page starts: 100 BPM in C major, the switch left off. */
export function setProjectScript() {
  localStorage.setItem('cookie_consent', 'true')
  localStorage.setItem('project-bpm', '100')
  localStorage.setItem('project-key', 'C')
}

/**
 * With a 120 BPM A major tone loop (`giveToneLoops`) playing plain in a project of 100 BPM in
 * C major: switching on plays it at 5/6 of the speed three semitones up through the worklet,
 * still streaming on; switching off plays it plain again.
 */
export async function checkTuningSwitch(page: Page, screenshot: string): Promise<void> {
  expect(await mediaPlayback(page)).toEqual({ rate: 1, preservesPitch: true, paused: false })
  expect(await dockTuning(page)).toBeNull()

  await setPreviewTuning(page, true)
  await expect.poll(() => dockTuning(page)).toBe('120 → 100 BPM · +3 пт')
  await waitForHeardPitch(page, 523.25)
  expect(await mediaPlayback(page)).toEqual({ rate: 100 / 120, preservesPitch: false, paused: false })
  const t0 = await mediaTime(page)
  await expect.poll(() => mediaTime(page), { timeout: 10_000, interval: 50 }).toBeGreaterThan(t0)
  await page.screenshot({ path: path.join(artifactsDir, screenshot) })

  await setPreviewTuning(page, false)
  await waitForHeardPitch(page, 440)
  expect(await mediaPlayback(page)).toEqual({ rate: 1, preservesPitch: true, paused: false })
  expect(await dockTuning(page)).toBeNull()
}
