// Preview in the project's tempo and key against plain playback of the same loop, in the same run:
// Chromium's CPU seconds per second of audio, and the time from play() to the first audible sample.
// Both stream a WAV loop through a media element; the tuned one plays at 100/128 of its speed
// through the stretch worklet, shifted +3 semitones. Run: bash bench/preview_tuning.sh
// (VANTIX_BENCH_SMALL=1: a short run).
import fs from 'node:fs'
import { it } from 'vitest'
import { launchBrowser } from '../e2e/support/browser'
import { openStretchHarness } from '../e2e/support/stretch_harness'

const small = Boolean(process.env.VANTIX_BENCH_SMALL)
const PLAY_SECONDS = small ? 3 : 20
const START_TRIALS = small ? 3 : 15

// utime + stime of `pid` and every process under it, in seconds.
function treeCpuSeconds(pid: number): number {
  const children = new Map<number, number[]>()
  const cpu = new Map<number, number>()
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8')
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
      const ppid = Number(fields[1])
      children.set(ppid, [...(children.get(ppid) ?? []), Number(name)])
      cpu.set(Number(name), Number(fields[11]) + Number(fields[12]))
    } catch {
      // The process ended while we read.
    }
  }
  let ticks = 0
  const stack = [pid]
  while (stack.length) {
    const p = stack.pop()!
    ticks += cpu.get(p) ?? 0
    stack.push(...(children.get(p) ?? []))
  }
  return ticks / 100
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]

it('preview tuning: CPU and start latency against plain playback', async () => {
  const browser = await launchBrowser()
  const harness = await openStretchHarness(browser)
  const { page } = harness
  try {
    await page.evaluate(() => {
      // A 128 BPM loop: a 220 Hz tone with a click on every beat, 8 s, 44.1 kHz stereo WAV.
      const rate = 44100
      const frames = rate * 8
      const wav = new DataView(new ArrayBuffer(44 + frames * 4))
      const text = (at: number, s: string) => [...s].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)))
      text(0, 'RIFF'), wav.setUint32(4, 36 + frames * 4, true), text(8, 'WAVEfmt '), wav.setUint32(16, 16, true)
      wav.setUint16(20, 1, true), wav.setUint16(22, 2, true), wav.setUint32(24, rate, true), wav.setUint32(28, rate * 4, true)
      wav.setUint16(32, 4, true), wav.setUint16(34, 16, true), text(36, 'data'), wav.setUint32(40, frames * 4, true)
      const beat = Math.round((rate * 60) / 128)
      for (let i = 0; i < frames; i++) {
        const v = 0.3 * Math.sin((2 * Math.PI * 220 * i) / rate) + (i % beat < 200 ? 0.5 : 0)
        wav.setInt16(44 + i * 4, v * 32767, true), wav.setInt16(46 + i * 4, v * 32767, true)
      }
      const url = URL.createObjectURL(new Blob([wav.buffer], { type: 'audio/wav' }))
      const detector = `registerProcessor('first-sound', class extends AudioWorkletProcessor {
        process(inputs) { const x = inputs[0][0]; if (x && x.some((v) => Math.abs(v) > 0.001)) { this.port.postMessage(currentTime); return false } return true }
      })`
      Object.assign(window, { loopUrl: url, detectorUrl: URL.createObjectURL(new Blob([detector], { type: 'text/javascript' })) })
    })

    const setUp = (tuned: boolean) =>
      page.evaluate(async (tuned) => {
        const w = window as unknown as Record<string, any>
        const context = new AudioContext({ latencyHint: 'interactive' })
        await context.audioWorklet.addModule(w.detectorUrl)
        const stretch = tuned ? await w.stretchChain.createStretchNode(context) : null
        if (stretch) {
          await w.stretchChain.tuneStretchNode(stretch, { rate: 100 / 128, semitones: 3 })
          stretch.connect(context.destination)
        }
        w.bench = { context, stretch, tuned }
      }, tuned)

    // Click to first audible sample: a fresh element each time, played as a click plays it.
    const startLatency = (tuned: boolean) =>
      page.evaluate(async (tuned) => {
        const { context, stretch } = (window as unknown as Record<string, any>).bench
        const w = window as unknown as Record<string, any>
        const element = new Audio()
        element.src = `${w.loopUrl}#${Math.random()}`
        const detector = new AudioWorkletNode(context, 'first-sound')
        const source = context.createMediaElementSource(element)
        if (stretch) {
          element.preservesPitch = false
          element.playbackRate = 100 / 128
          source.connect(stretch)
          stretch.connect(detector)
        } else source.connect(detector)
        const heard = new Promise<number>((resolve) => (detector.port.onmessage = (e) => resolve(e.data)))
        const clicked = context.currentTime
        await element.play()
        const at = await heard
        element.pause()
        source.disconnect()
        stretch?.disconnect(detector)
        return (at - clicked) * 1000
      }, tuned)

    const cpuPerAudioSecond = async (tuned: boolean) => {
      await page.evaluate((tuned) => {
        const { context, stretch } = (window as unknown as Record<string, any>).bench
        const element = new Audio((window as unknown as Record<string, any>).loopUrl)
        element.loop = true
        const source = context.createMediaElementSource(element)
        if (stretch) {
          element.preservesPitch = false
          element.playbackRate = 100 / 128
          source.connect(stretch)
        } else source.connect(context.destination)
        Object.assign((window as unknown as Record<string, any>).bench, { element })
        return element.play()
      }, tuned)
      const before = treeCpuSeconds(process.pid)
      const started = performance.now()
      await page.waitForFunction((seconds) => (window as unknown as Record<string, any>).bench.element.currentTime >= seconds, PLAY_SECONDS, { timeout: PLAY_SECONDS * 4000, polling: 500 })
      const cpu = treeCpuSeconds(process.pid) - before
      const wall = (performance.now() - started) / 1000
      await page.evaluate(() => (window as unknown as Record<string, any>).bench.element.pause())
      return cpu / wall
    }

    const results: Record<string, { cpu: number; start: number }> = {}
    for (const tuned of [false, true]) {
      await setUp(tuned)
      const starts: number[] = []
      for (let i = 0; i < START_TRIALS; i++) starts.push(await startLatency(tuned))
      results[tuned ? 'tuned' : 'plain'] = { cpu: await cpuPerAudioSecond(tuned), start: median(starts) }
      await page.evaluate(() => (window as unknown as Record<string, any>).bench.context.close())
    }
    const { plain, tuned } = results
    console.log(`load: ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`)
    console.log(`plain playback: CPU ${plain.cpu.toFixed(3)} s per s of audio; start median ${plain.start.toFixed(1)} ms`)
    console.log(`tuned preview (128 -> 100 BPM, +3 st): CPU ${tuned.cpu.toFixed(3)} s per s of audio; start median ${tuned.start.toFixed(1)} ms`)
    console.log(`ratio CPU ${(tuned.cpu / plain.cpu).toFixed(2)}`)
    console.log(`ratio start ${(tuned.start / plain.start).toFixed(2)}`)
  } finally {
    await harness.close()
    await browser.close()
  }
})
