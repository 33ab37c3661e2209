// Renders a search of 1,000 and of 10,000 sample rows with waveforms in Chromium and measures the time until the rows are in the
// page, frame times while scrolling them and the page's JS heap, beside a plain HTML list of the same rows as the reference.
// Usage: node bench/catalogue_rows.mjs   (after scripts/build.sh; BENCH_ROWS=N runs one size only,
// VANTIX_BENCH_SMALL=1 a quick run of 200 rows, BENCH_LOADS=N the loads each page-load figure is the median of)
import { spawn } from 'node:child_process'
import fs from 'node:fs'
import net from 'node:net'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

const SIZES = process.env.BENCH_ROWS ? [Number(process.env.BENCH_ROWS)] : process.env.VANTIX_BENCH_SMALL ? [200] : [1000, 10000]
const PEAKS = 200
const MAIN_SCROLL = '[data-testid="page-scroll"] [data-overlayscrollbars-viewport]'
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const build = process.env.VANTIX_BUILD_DIR ?? path.join(root, 'build')
const webRoot = process.env.BENCH_WEB_ROOT ?? path.join(build, 'ui-dist')

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
  })
}

function samples(count) {
  return Array.from({ length: count }, (_, i) => ({
    id: `bench-${String(i).padStart(4, '0')}-0000-0000`,
    title: `Bench_sample_${i}_warm_pad`,
    sample_type: 'loop',
    bpm: 80 + (i % 90),
    key: ['C', 'Am', 'F#', 'Dm'][i % 4],
    duration_seconds: 4 + (i % 20),
    waveform_peaks: process.env.BENCH_NO_PEAKS ? [] : Array.from({ length: PEAKS }, (_, j) => Math.abs(Math.sin((i + 1) * j * 0.05)) * 255),
    stream_url: `http://127.0.0.1:1/none-${i}.mp3`,
    file_path: `bench/${i}.wav`,
    sample_pack: { id: `pack-${i % 12}`, title: `Bench pack ${i % 12}`, cover_url: null },
    tags: [
      { id: 1, name: 'trap', category: 'genre' },
      { id: 2, name: 'piano', category: 'instrument' },
      { id: 3, name: 'dark', category: 'mood' },
    ],
    is_favorite: false,
  }))
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b)
  const at = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))]
  return { frames: s.length, median: at(0.5), p95: at(0.95), max: s[s.length - 1] }
}
const fmt = (o) => `median ${o.median.toFixed(1)} ms, p95 ${o.p95.toFixed(1)} ms, max ${o.max.toFixed(1)} ms over ${o.frames} frames`

// Scrolls the page's main scrolling area down and back by the same number of pixels a frame for every list
// and every size, recording frame intervals: the same step brings the same number of rows into view each
// frame whether the list holds 1,000 rows or 10,000, and the plain list scrolls the same distance (30,000 px,
// short of the end of 1,000 plain rows, so that neither list idles at its end).
const SCROLL_STEP_PX = 150
const SCROLL_FRAMES = 200
async function scrollFrames(page, selector, rows) {
  return page.evaluate(async ([sel, rowCount, step, count]) => {
    const area = document.querySelector(sel) ?? document.scrollingElement
    const frames = []
    let last = performance.now()
    for (let dir of [1, -1]) {
      for (let i = 0; i < count; i++) {
        area.scrollTop += dir * step
        await new Promise((r) => requestAnimationFrame(r))
        const now = performance.now()
        frames.push(now - last)
        last = now
      }
    }
    return { frames, rowsPerFrame: (step * rowCount) / area.scrollHeight }
  }, [selector, rows, SCROLL_STEP_PX, SCROLL_FRAMES])
}

// The page's JS heap after a full collection, in MiB.
async function heapMiB(page) {
  const cdp = await page.context().newCDPSession(page)
  await cdp.send('HeapProfiler.collectGarbage')
  const { usedSize } = await cdp.send('Runtime.getHeapUsage')
  await cdp.detach()
  return usedSize / 2 ** 20
}

const seen = async (handle) => (await handle).jsonValue()

// Runs in the page before its own scripts. The list holds every row once it reports them all (a virtual
// list draws only those near the view) or draws them all; waveforms are drawn for the rows in view.
function watchRows({ rows, areaSelector }) {
  const marks = (window.__benchRows = {})
  const frameStart = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())))
  const allRows = () =>
    document.querySelector('[data-testid="asset-list"]')?.getAttribute('data-count') === String(rows) || document.querySelectorAll('[data-asset-item]').length === rows
  const wavesInView = () => {
    const area = document.querySelector(areaSelector)?.getBoundingClientRect()
    if (!area) return false
    const inView = [...document.querySelectorAll('[data-testid="waveform"]')].filter((w) => {
      const r = w.getBoundingClientRect()
      return r.bottom > area.top && r.top < area.bottom
    })
    return inView.length > 0 && inView.every((w) => w.querySelector('svg'))
  }
  const seenRows = new MutationObserver(async () => {
    if (!allRows()) return
    seenRows.disconnect()
    // Laid out, as the plain list is before its frame; the page's own code usually has done so already.
    void document.body.offsetHeight
    marks.rowsAt = await frameStart()
    for (;;) {
      if (wavesInView()) return void (marks.wavesAt = performance.now())
      await frameStart()
    }
  })
  seenRows.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-count'] })
}

// Each page-load figure is the median of this many loads: one load swings by half either way.
const LOADS = Number(process.env.BENCH_LOADS ?? 5)
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]
const spread = (xs) => `median ${median(xs).toFixed(0)} ms of ${xs.length} loads (${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)})`

// Opens the search in a fresh page with every row of `body` as its answer; times from the answer's arrival
// until the list holds every row, and until the rows in view have their waveforms.
async function loadApp(body, ROWS) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } })
  page.on('crash', () => console.error('the page crashed'))
  page.on('console', (m) => m.type() === 'error' && console.error('page:', m.text()))
  await page.route('**/api/v1/**', async (route) => {
    const u = new URL(route.request().url())
    if (u.pathname === '/api/v1/samples') return route.fulfill({ contentType: 'application/json', body })
    if (u.pathname === '/api/v1/tags') return route.fulfill({ contentType: 'application/json', body: '{"items":[],"page":1,"total":0,"limit":100}' })
    return route.fulfill({ status: 404, contentType: 'application/json', body: '{"detail":"Not found"}' })
  })

  // The page itself notes when the list holds every row and when the rows in view have their waveforms,
  // at the start of the first frame after each: a predicate polled from here is installed only once
  // the automation's evaluation gets through the page's busy tasks, and read the rows 30–90 ms late.
  await page.addInitScript(watchRows, { rows: ROWS, areaSelector: MAIN_SCROLL })
  await page.goto(`${origin}/search?q=bench`)
  const { rowsAt, wavesAt } = await seen(page.waitForFunction(() => window.__benchRows?.wavesAt && window.__benchRows, undefined, { timeout: 300_000 }))
  // Timed from the moment the list's answer had fully arrived in the page.
  const answeredAt = await page.evaluate(
    () => performance.getEntriesByType('resource').find((e) => new URL(e.name).pathname === '/api/v1/samples')?.responseEnd ?? 0,
  )
  return { page, rowsMs: rowsAt - answeredAt, wavesMs: wavesAt - answeredAt }
}

// Reference: the same rows as plain HTML, no framework and no waveforms.
async function loadPlain(list) {
  const plain = await browser.newPage({ viewport: { width: 1280, height: 900 } })
  await plain.setContent('<div id="list" style="height:100vh;overflow:auto;font:14px sans-serif;background:#09090b;color:#fafafa"></div>')
  const ms = await plain.evaluate((rows) => {
    const t0 = performance.now()
    document.getElementById('list').innerHTML = rows
      .map((s) => `<div style="display:flex;gap:12px;padding:8px;border-bottom:1px solid #27272a"><b>${s.title}</b><span>${s.sample_pack.title}</span><span>${s.bpm} BPM</span><span>${s.key}</span></div>`)
      .join('')
    document.body.offsetHeight
    return new Promise((r) => requestAnimationFrame(() => r(performance.now() - t0)))
  }, list)
  return { plain, ms }
}

async function measure(ROWS) {
  const list = samples(ROWS)
  const body = JSON.stringify({ items: list, page: 1, total: ROWS, total_pages: 1, suggested_tags: [] })
  // Every load but the last is closed; the last one's page is scrolled and weighed.
  const appLoads = []
  const plainLoads = []
  for (let i = 0; i < LOADS; i++) {
    if (appLoads.length) await appLoads.at(-1).page.close()
    appLoads.push(await loadApp(body, ROWS))
    if (plainLoads.length) await plainLoads.at(-1).plain.close()
    plainLoads.push(await loadPlain(list))
  }
  const { page } = appLoads.at(-1)
  const { plain } = plainLoads.at(-1)
  const rowsTimes = appLoads.map((l) => l.rowsMs)
  const wavesTimes = appLoads.map((l) => l.wavesMs)
  const plainTimes = plainLoads.map((l) => l.ms)

  const appScroll = await scrollFrames(page, MAIN_SCROLL, ROWS)
  const appFrames = stats(appScroll.frames)
  const appHeap = await heapMiB(page)
  const appRowsDrawn = await page.evaluate(() => document.querySelectorAll('[data-asset-item]').length)
  const plainScroll = await scrollFrames(plain, '#list', ROWS)
  const plainFrames = stats(plainScroll.frames)
  const plainHeap = await heapMiB(plain)
  const rowsMs = median(rowsTimes)
  const plainRender = median(plainTimes)

  const rows = `${ROWS} rows:`
  console.log(`catalogue rows benchmark (${ROWS} rows, ${PEAKS} peaks each, Chromium headless)`)
  console.log(`${rows} app, answer to every row in the page (${appRowsDrawn} drawn) ${spread(rowsTimes)}`)
  console.log(`${rows} app, answer to the waveforms of the rows in view ${spread(wavesTimes)}`)
  console.log(`${rows} plain HTML list, rendered ${spread(plainTimes)}`)
  console.log(`${rows} app, scrolling frame ${fmt(appFrames)}, ${appScroll.rowsPerFrame.toFixed(1)} rows a frame`)
  console.log(`${rows} plain HTML list, scrolling frame ${fmt(plainFrames)}, ${plainScroll.rowsPerFrame.toFixed(1)} rows a frame`)
  console.log(`ratio ${rows} rows in the page ${(rowsMs / plainRender).toFixed(2)} (target ≤ 2)`)
  console.log(`ratio ${rows} scrolling frame p95 ${(appFrames.p95 / plainFrames.p95).toFixed(2)} (target ≤ 1.25)`)
  console.log(`ratio ${rows} JS heap ${(appHeap / plainHeap).toFixed(2)} (app ${appHeap.toFixed(1)} MiB, plain list ${plainHeap.toFixed(1)} MiB)`)
  await page.close()
  await plain.close()
}

const port = await freePort()
const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vantix-bench-'))
const service = spawn(path.join(build, 'bin/vantix-service'), ['--host', '127.0.0.1', '--port', String(port), '--data', data, '--web-root', webRoot], {
  stdio: 'ignore',
  detached: true,
})
const origin = `http://127.0.0.1:${port}`
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] })
try {
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(origin)).ok) break
    } catch {
      /* starting */
    }
    await new Promise((r) => setTimeout(r, 200))
  }
  for (const rows of SIZES) await measure(rows)
} finally {
  await browser.close()
  try {
    process.kill(-service.pid, 'SIGTERM')
  } catch {
    /* gone */
  }
  fs.rmSync(data, { recursive: true, force: true })
}
