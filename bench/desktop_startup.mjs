// Cold start of the desktop app to its first painted page and to an enabled
// search field, and the PSS and RSS of its whole process tree 12 s after the
// start (and, as root, that PSS as if the tree ran alone: other engine instances
// on a busy machine share its libraries and lower its plain PSS), beside Debian's
// Chromium opening the same UI (the web build, from the reference service) in an
// app window on the same display. Each run starts
// with fresh user folders. Then, for the last run of each, where the memory
// is: each process's PSS by its kind, and the page's JS heap.
//
//   DISPLAY=:N node bench/desktop_startup.mjs [runs] [settle seconds]   (after a build)
import { spawn } from 'node:child_process'
import fs from 'node:fs'
import net from 'node:net'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'
import { treeMemory, treeMemoryAlone } from './process_memory.mjs'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const build = process.env.VANTIX_BUILD_DIR ?? path.join(root, 'build')
const runs = Number(process.argv[2] ?? 3)
const settleMs = Number(process.argv[3] ?? 12) * 1000
const SEARCH_FIELD = 'form input[type="text"]:not([disabled])'
if (!process.env.DISPLAY) throw new Error('needs an X display (DISPLAY)')

const freePort = () =>
  new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
  })
const sleep = (ms) => new Promise((r) => setTimeout(r, ms))

function freshFolders() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vantix-bench-'))
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: `${home}/.config`,
    XDG_CACHE_HOME: `${home}/.cache`,
    XDG_DATA_HOME: `${home}/.local/share`,
    XDG_RUNTIME_DIR: `${home}/runtime`,
    TMPDIR: `${home}/tmp`,
  }
  for (const dir of Object.values(env)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 })
  return { home, env }
}

async function measure(command, args, env, port) {
  const started = Date.now()
  const child = spawn(command, args, { env: { ...process.env, ...env }, detached: true, stdio: 'ignore' })
  try {
    const endpoint = `http://127.0.0.1:${port}`
    for (;;) {
      try {
        const list = await (await fetch(`${endpoint}/json/list`)).json()
        if (list.some((t) => t.type === 'page')) break
      } catch {
        /* not up yet */
      }
      await sleep(20)
    }
    const browser = await chromium.connectOverCDP(endpoint, { noDefaults: true })
    const page = browser.contexts()[0].pages()[0]
    await page.waitForLoadState('load')
    const paint = await page.waitForFunction(() => {
      const entry = performance.getEntriesByName('first-contentful-paint')[0] ?? performance.getEntriesByName('first-paint')[0]
      return entry ? performance.timeOrigin + entry.startTime : undefined
    })
    const firstPaint = (await paint.jsonValue()) - started
    await page.waitForFunction((css) => document.querySelector(css) !== null, SEARCH_FIELD, { polling: 'raf', timeout: 60_000 })
    const interactive = Date.now() - started
    await sleep(Math.max(0, started + settleMs - Date.now()))
    const memory = treeMemory(child.pid)
    const pssAlone = treeMemoryAlone(child.pid) ?? NaN
    const jsHeap = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0) / 2 ** 20
    await browser.close().catch(() => undefined)
    return { firstPaint, interactive, jsHeap, pssAlone, ...memory }
  } finally {
    try {
      process.kill(-child.pid, 'SIGKILL')
    } catch {
      /* already gone */
    }
    await sleep(300)
  }
}

async function startService() {
  const port = await freePort()
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vantix-bench-data-'))
  const child = spawn(
    path.join(build, 'bin/vantix-service'),
    ['--host', '127.0.0.1', '--port', String(port), '--data', data, '--web-root', path.join(build, 'ui-dist')],
    { stdio: 'ignore', detached: true },
  )
  const origin = `http://127.0.0.1:${port}`
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${origin}/`)).ok) break
    } catch {
      await sleep(50)
    }
  }
  return { origin, stop: () => process.kill(-child.pid, 'SIGKILL') }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]

const service = await startService()
const results = { vantix: [], chromium: [] }
try {
  for (let i = 0; i < runs; i++) {
    const app = freshFolders()
    const appPort = await freePort()
    results.vantix.push(
      await measure(path.join(build, 'bin/vantix'), [], {
        ...app.env,
        QTWEBENGINE_DISABLE_SANDBOX: '1',
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${appPort}`,
        VANTIX_API_ORIGIN: service.origin,
      }, appPort),
    )
    const browser = freshFolders()
    const browserPort = await freePort()
    results.chromium.push(
      await measure('/usr/bin/chromium', [
        '--no-sandbox', '--no-first-run', '--disable-background-networking', '--disable-component-update',
        `--user-data-dir=${browser.home}/profile`, `--remote-debugging-port=${browserPort}`,
        '--window-size=1280,800', `--app=${service.origin}/`,
      ], browser.env, browserPort),
    )
    fs.rmSync(app.home, { recursive: true, force: true })
    fs.rmSync(browser.home, { recursive: true, force: true })
  }
} finally {
  service.stop()
}

const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')
console.log(`desktop start-up, ${runs} cold runs each (median); memory ${settleMs / 1000} s after start; load average ${load}`)
console.log(`${''.padEnd(40)}first paint  search field   tree PSS   tree RSS  processes  JS heap  PSS alone`)
const summary = {}
for (const [name, label] of [['vantix', 'vantix (packed UI)'], ['chromium', 'reference: Chromium --app (web build)']]) {
  const figure = (key) => median(results[name].map((r) => r[key]))
  summary[name] = { firstPaint: figure('firstPaint'), interactive: figure('interactive'), pss: figure('pss'), rss: figure('rss'), pssAlone: figure('pssAlone') }
  console.log(
    `${label.padEnd(40)}${`${figure('firstPaint').toFixed(0)} ms`.padStart(11)}${`${figure('interactive').toFixed(0)} ms`.padStart(14)}` +
      `${`${figure('pss').toFixed(0)} MiB`.padStart(11)}${`${figure('rss').toFixed(0)} MiB`.padStart(11)}` +
      `${String(results[name].at(-1).processes.length).padStart(11)}${`${figure('jsHeap').toFixed(1)} MiB`.padStart(9)}` +
      `${`${figure('pssAlone').toFixed(0)} MiB`.padStart(11)}`,
  )
}
const ratio = (key) => (summary.vantix[key] / summary.chromium[key]).toFixed(2)
console.log(`vantix first paint median ${summary.vantix.firstPaint.toFixed(0)} ms`)
console.log(`Chromium --app first paint median ${summary.chromium.firstPaint.toFixed(0)} ms`)
console.log(`ratio ${ratio('firstPaint')}; search field ${ratio('interactive')}, PSS ${ratio('pss')}, RSS ${ratio('rss')}, PSS alone ${ratio('pssAlone')}`)
console.log(`${'vantix / Chromium'.padEnd(40)}${`${ratio('firstPaint')}x`.padStart(11)}${`${ratio('interactive')}x`.padStart(14)}${`${ratio('pss')}x`.padStart(11)}${`${ratio('rss')}x`.padStart(11)}${''.padStart(20)}${`${ratio('pssAlone')}x`.padStart(11)}`)
for (const name of ['vantix', 'chromium']) {
  const last = results[name].at(-1)
  const byKind = new Map()
  for (const p of last.processes) {
    const entry = byKind.get(p.kind) ?? { count: 0, pss: 0 }
    byKind.set(p.kind, { count: entry.count + 1, pss: entry.pss + p.pss })
  }
  console.log(`${name}, last run, PSS by process kind:`)
  for (const [kind, { count, pss }] of [...byKind].sort((a, b) => b[1].pss - a[1].pss))
    console.log(`  ${`${kind} x${count}`.padEnd(38)}${`${pss.toFixed(1)} MiB`.padStart(11)}`)
}
