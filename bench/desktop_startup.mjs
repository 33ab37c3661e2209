// Cold start of the desktop app to its first painted page, and the RSS of its
// whole process tree once the page has loaded, beside Debian's Chromium
// opening the same UI (the web build, from the reference service) in an app
// window on the same display. Each run starts with fresh user folders.
//
//   DISPLAY=:N node bench/desktop_startup.mjs [runs]   (after a build)
import { spawn } from 'node:child_process'
import fs from 'node:fs'
import net from 'node:net'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const build = process.env.VANTIX_BUILD_DIR ?? path.join(root, 'build')
const runs = Number(process.argv[2] ?? 3)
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

// VmRSS of `pid` and every process below it, in MiB.
function treeRssMiB(pid) {
  const children = new Map()
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)])
    } catch {
      /* gone */
    }
  }
  let kib = 0
  const visit = (p) => {
    try {
      kib += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${p}/status`, 'utf8'))?.[1] ?? 0)
    } catch {
      /* gone */
    }
    for (const child of children.get(p) ?? []) visit(child)
  }
  visit(pid)
  return kib / 1024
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
    await sleep(1500)
    const rss = treeRssMiB(child.pid)
    await browser.close().catch(() => undefined)
    return { firstPaint, rss }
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

console.log(`desktop start-up, ${runs} cold runs each (median)`)
console.log(`${''.padEnd(40)}first paint    process tree RSS after load`)
for (const [name, label] of [['vantix', 'vantix (packed UI)'], ['chromium', 'reference: Chromium --app (web build)']]) {
  const firstPaint = median(results[name].map((r) => r.firstPaint))
  const rss = median(results[name].map((r) => r.rss))
  console.log(`${label.padEnd(40)}${`${firstPaint.toFixed(0)} ms`.padStart(8)}    ${rss.toFixed(0)} MiB`)
}
