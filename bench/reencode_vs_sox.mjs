// Re-encodes 48 kHz stereo WAV files to 44.1 kHz 16-bit through the upload pipeline's reencodeAsWav in headless
// Chromium, beside sox resampling the same files one after another in the same run.
// Usage: node bench/reencode_vs_sox.mjs   (BENCH_FILES=50 BENCH_SECONDS=10 by default)
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import http from 'node:http'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'
import { build } from 'rolldown'

const small = Boolean(process.env.VANTIX_BENCH_SMALL)
const FILES = Number(process.env.BENCH_FILES ?? (small ? 3 : 50))
const SECONDS = Number(process.env.BENCH_SECONDS ?? (small ? 1 : 10))
const RATE = 48_000
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')

function toneWav(seconds, seed) {
  const frames = RATE * seconds
  const wav = Buffer.alloc(44 + frames * 4)
  wav.write('RIFF', 0)
  wav.writeUInt32LE(36 + frames * 4, 4)
  wav.write('WAVEfmt ', 8)
  wav.writeUInt32LE(16, 16)
  wav.writeUInt16LE(1, 20)
  wav.writeUInt16LE(2, 22)
  wav.writeUInt32LE(RATE, 24)
  wav.writeUInt32LE(RATE * 4, 28)
  wav.writeUInt16LE(4, 32)
  wav.writeUInt16LE(16, 34)
  wav.write('data', 36)
  wav.writeUInt32LE(frames * 4, 40)
  for (let i = 0; i < frames; i++) {
    wav.writeInt16LE(Math.round(9000 * Math.sin((2 * Math.PI * (220 + seed) * i) / RATE)), 44 + i * 4)
    wav.writeInt16LE(Math.round(9000 * Math.sin((2 * Math.PI * (330 + seed) * i) / RATE)), 46 + i * 4)
  }
  return wav
}

async function bundle() {
  const out = await build({
    input: path.join(root, 'ui/pages/upload_pipeline/reencode_as_wav.ts'),
    output: { format: 'iife', name: 'pipeline' },
    write: false,
  })
  return out.output[0].code
}

function serve(dir, script) {
  const server = http.createServer((req, res) => {
    if (req.url === '/') return res.end('<!doctype html><title>bench</title>')
    if (req.url === '/pipeline.js') return res.end(script)
    const file = path.join(dir, path.basename(req.url))
    if (!fs.existsSync(file)) return res.writeHead(404).end()
    res.end(fs.readFileSync(file))
  })
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)))
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantix-bench-reencode-'))
const names = Array.from({ length: FILES }, (_, i) => `tone-${i}.wav`)
names.forEach((name, i) => fs.writeFileSync(path.join(dir, name), toneWav(SECONDS, i)))

const server = await serve(dir, await bundle())
const origin = `http://127.0.0.1:${server.address().port}`
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] })
try {
  const page = await browser.newPage()
  await page.goto(origin)
  await page.addScriptTag({ url: '/pipeline.js' })
  const browserTimes = await page.evaluate(async (list) => {
    const files = await Promise.all(
      list.map(async (name) => new File([await (await fetch(`/${name}`)).blob()], name, { type: 'audio/wav' })),
    )
    const times = []
    for (const file of files) {
      const start = performance.now()
      const out = await window.pipeline.reencodeAsWav(file, 'creator')
      times.push(performance.now() - start)
      if (out === file) throw new Error(`${file.name} was not re-encoded`)
    }
    return times
  }, names)

  const soxTimes = names.map((name) => {
    const start = performance.now()
    execFileSync('sox', [path.join(dir, name), '-b', '16', path.join(dir, `out-${name}`), 'rate', '44100'])
    return performance.now() - start
  })
  const sum = (list) => list.reduce((a, b) => a + b, 0)
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]
  const [browserMs, soxMs] = [sum(browserTimes), sum(soxTimes)]

  const load = os.loadavg().map((v) => v.toFixed(2)).join(' ')
  console.log(`re-encoding ${FILES} files of ${SECONDS} s 48 kHz stereo WAV to 44.1 kHz 16-bit (load average ${load}, ${os.cpus().length} cores)`)
  console.log('| what | total ms | ms per file |')
  console.log('|---|---|---|')
  console.log(`| reencodeAsWav in headless Chromium | ${browserMs.toFixed(0)} | ${(browserMs / FILES).toFixed(1)} |`)
  console.log(`| sox rate 44100 (reference) | ${soxMs.toFixed(0)} | ${(soxMs / FILES).toFixed(1)} |`)
  console.log(`| ratio Chromium / sox | ${(browserMs / soxMs).toFixed(2)} | |`)
  console.log(`reencodeAsWav per file median ${median(browserTimes).toFixed(1)} ms`)
  console.log(`sox per file median ${median(soxTimes).toFixed(1)} ms`)
  console.log(`ratio ${(median(browserTimes) / median(soxTimes)).toFixed(2)}`)
} finally {
  await browser.close()
  server.close()
  fs.rmSync(dir, { recursive: true, force: true })
}
