// Scripted use of the desktop window at an accelerated pace (search, scroll, play, download,
// navigate, over and over) for VANTIX_SOAK_MINUTES (60; 2 when VANTIX_BENCH_SMALL is set), with
// the process tree's PSS read every 30 s (10 s when small), as if it ran alone when run as root
// (other engine instances on the machine share its libraries and lower its plain PSS). Prints each reading as it is taken (a
// soak cut short keeps its curve so far), then the curve and the growth of the last third's median
// PSS over the first third's, the reading before any use left out, the reference being the tree
// itself at the start. Last, the page's JS heap and DOM counters, one reading after a full
// collection and one after a critical memory-pressure signal too: what the engine holds rather than
// has yet to collect or keeps in caches.
//
// A script inside the page does the using, and nothing is attached to the window while it runs:
// an automation's DevTools connection keeps the bodies of the page's responses in the page's
// process for its own use (some 16 MiB after 150 searches), and what it freed again when it let go
// left the process's heap the larger for it. The connection is made only to start and to end.
//
// VANTIX_SOAK_ACTIVITIES (e.g. "play" or "search,navigate") keeps only those activities of the
// cycle, to tell which one the memory follows; a play or a download without the search first
// plays rows of one search page, and a scroll without it scrolls that page. VANTIX_SOAK_HIDE, a CSS
// selector, keeps what it matches out of the layout, for the same purpose.
// Run: bash bench/desktop_soak.sh (needs a display; builds nothing itself).
import { expect, it } from 'vitest'
import { signInThroughPage, waitForElement } from '../e2e/support/desktop_page'
import { attachWindow, startDesktop } from '../e2e/support/desktop'
import { tempDir } from '../e2e/support/process'
import { startService } from '../e2e/support/service'
import { mediaTime } from '../e2e/support/catalogue'
import { treeMemory, treeMemoryAlone } from './process_memory.mjs'

const small = Boolean(process.env.VANTIX_BENCH_SMALL)
const minutes = Number(process.env.VANTIX_SOAK_MINUTES ?? (small ? 2 : 60))
const sampleEveryMs = small ? 10_000 : 30_000
// Less than this fall between two readings 2 s apart counts as memory given back.
const SETTLED_MIB = 1
// Each one's first rows can play for a visitor: a gated pack's samples carry no stream address.
const SEARCHES = ['Techno Loop', 'Kick', 'Bass', 'Pad']
const ROWS = '[data-testid="asset-list"] [data-asset-item]'
const COVERS = `${ROWS} [data-testid="row-cover"]`
const ACTIVITIES = ['search', 'scroll', 'play', 'download', 'navigate'] as const
const activities = new Set((process.env.VANTIX_SOAK_ACTIVITIES ?? ACTIVITIES.join(',')).split(',').map((a) => a.trim()))
for (const a of activities) if (!(ACTIVITIES as readonly string[]).includes(a)) throw new Error(`unknown soak activity "${a}"; known: ${ACTIVITIES.join(', ')}`)

interface Point {
  seconds: number
  pss: number
  // PSS with each page split among the tree's own processes only; null when not root.
  pssAlone: number | null
  rss: number
  // PSS by process kind (browser, renderer, utility …), to tell which one grows.
  kinds: Map<string, number>
  // The renderers' PSS in shared memory (decoded images, tiles) and in anonymous memory (heaps).
  renderer: { shared: number; anonymous: number }
}

// What the script in the page reports: cycles and downloads done, and why it stopped if it did.
interface Soak {
  cycles: number
  // Samples whose download the cycle started.
  downloads: number
  error: string | null
  stop: boolean
  stopped: boolean
}

// What the growth is judged on.
const judged = (p: Point) => p.pssAlone ?? p.pss
const mib = (value: number | null) => `${value === null ? '-' : value.toFixed(0)} MiB`.padStart(11)

// One reading as a table row: time, tree PSS alone, PSS and RSS, renderer split.
const row = (p: Point) =>
  `${`${p.seconds.toFixed(0)} s`.padStart(7)}${mib(p.pssAlone)}${mib(p.pss)}${mib(p.rss)}` +
  `${`${p.renderer.shared.toFixed(0)}/${p.renderer.anonymous.toFixed(0)}`.padStart(11)}`

// The cycle as the page's own script: it runs until told to stop, and keeps its count and its
// error on `window.__soak`. Rows are clicked, and pages changed through the UI's router as its links do.
function useInPage([kinds, searches, rows, covers]: [string[], string[], string, string]) {
  const doing = new Set(kinds)
  const soak: Soak = { cycles: 0, downloads: 0, error: null, stop: false, stopped: false }
  ;(window as unknown as { __soak: Soak }).__soak = soak
  const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms))
  const until = async (what: string, holds: () => unknown) => {
    const end = performance.now() + 30_000
    while (!holds()) {
      if (performance.now() > end) throw new Error(`timed out waiting for ${what} at ${location.pathname}${location.search}`)
      await sleep(20)
    }
  }
  // The UI's own router, as its links use it: each move ends before the next one starts.
  type Router = { push(path: string): Promise<unknown> }
  const router = (document.querySelector('#app') as unknown as { __vue_app__: { config: { globalProperties: { $router: Router } } } }).__vue_app__
    .config.globalProperties.$router
  const go = (path: string) => router.push(path)
  // The last search whose answer has come, by its text: the rows on the page are its rows after that.
  let answered: string | null = null
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const url = new URL(entry.name)
      if (url.pathname === '/api/v1/samples') answered = url.searchParams.get('q')
    }
    performance.clearResourceTimings()
  }).observe({ type: 'resource' })
  let onSearchPage = false
  let played = false
  const tried = new Set<string>()
  void (async () => {
    try {
      for (let cycle = 0; !soak.stop; cycle++) {
        if (doing.has('search') || (!onSearchPage && (doing.has('scroll') || doing.has('play') || doing.has('download')))) {
          const term = searches[cycle % searches.length]
          answered = null
          await go(`/search?q=${encodeURIComponent(term)}`)
          await until(`the answer to "${term}"`, () => answered === term)
          // A new term opens the search field's suggestions over the first rows; leaving the field closes them.
          const field = document.querySelector<HTMLInputElement>('[data-testid="filters"] input[type="text"]')
          field?.focus()
          field?.blur()
          await until('the rows', () => document.querySelector(rows))
          onSearchPage = true
        }
        if (doing.has('scroll')) {
          const scroller = document.querySelector('[data-testid="page-scroll"] [data-overlayscrollbars-viewport]') ?? document.scrollingElement
          scroller?.scrollTo({ top: scroller.scrollHeight })
          scroller?.scrollTo({ top: 0 })
        }
        if (doing.has('play') || (doing.has('download') && !played)) {
          const found = document.querySelectorAll<HTMLElement>(covers)
          const cover = found[Math.min(found.length - 1, cycle % 3)]
          cover.click()
          await until('the sample to play', () => {
            const sounds = (window as unknown as { Howler?: { _howls: { _sounds: { _node?: HTMLMediaElement }[] }[] } }).Howler?._howls
            return (sounds?.at(-1)?._sounds[0]?._node?.currentTime ?? 0) > 0
          })
          played = true
        }
        if (doing.has('download')) {
          // Each sample once, as a user would: a refused one (a gated pack's) fails again at every
          // try, and the queue keeps every try, so a cycle that clicked it again measured the queue.
          for (const button of document.querySelectorAll<HTMLElement>('[data-testid="download-button"]')) {
            const sample = button.closest(rows)?.querySelector('[data-testid="asset-title"]')?.getAttribute('href')
            if (!sample || tried.has(sample)) continue
            tried.add(sample)
            button.click()
            soak.downloads++
            break
          }
        }
        if (doing.has('navigate')) {
          await go('/packs')
          await until('the packs', () => document.querySelector('[data-testid="pack-card"]'))
          await go('/downloads')
          await go('/')
          await until('the latest packs', () => document.querySelector('[data-testid="latest-packs"] [data-testid="pack-card"]'))
          onSearchPage = false
        }
        soak.cycles = cycle + 1
        // A cycle of steps that wait for nothing (a download or a scroll alone) would never let the page draw.
        await new Promise((resolve) => requestAnimationFrame(resolve))
      }
    } catch (error) {
      soak.error = String(error)
    }
    soak.stopped = true
  })()
}

it(`uses the desktop window for ${minutes} min and reads its memory`, async () => {
  const service = await startService()
  const desktop = await startDesktop({
    env: { VANTIX_API_ORIGIN: service.origin, VANTIX_WEB_ORIGIN: service.origin, VANTIX_TEST_DIALOG_FOLDER: tempDir('soak-downloads') },
  })
  const curve: Point[] = []
  let collected: Point | null = null
  let purged: Point | null = null
  let { browser, page } = desktop
  try {
    await page.waitForLoadState('domcontentloaded')
    await signInThroughPage(page)
    const hide = process.env.VANTIX_SOAK_HIDE
    if (hide) await page.addStyleTag({ content: `${hide} { display: none !important }` })
    // The page plays sound only after the user has acted in it: one real click on a row's cover,
    // of a search the cycle does not start with.
    await page.evaluate((q) => {
      history.pushState({}, '', `/search?q=${encodeURIComponent(q)}`)
      dispatchEvent(new PopStateEvent('popstate', { state: {} }))
    }, SEARCHES.at(-1)!)
    await waitForElement(page, COVERS)
    const cover = await page.evaluate((css) => {
      const r = document.querySelector(css)!.getBoundingClientRect()
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }
    }, COVERS)
    await page.mouse.click(cover.x, cover.y)
    await expect.poll(() => mediaTime(page), { timeout: 10_000, interval: 50 }).toBeGreaterThan(0)
    await page.evaluate(useInPage, [[...activities], SEARCHES, ROWS, COVERS] as [string[], string[], string, string])
    await browser.close()

    // Waits until the tree's memory stops falling: what is let go of is given back over a few seconds.
    const settled = async () => {
      let before = Infinity
      await expect
        .poll(() => {
          const { pss } = treeMemory(desktop.child.pid!)
          const done = before - pss < SETTLED_MIB
          before = pss
          return done
        }, { timeout: 30_000, interval: 2_000 })
        .toBe(true)
    }
    const started = Date.now()
    const read = (): Point => {
      const { pss, rss, processes } = treeMemory(desktop.child.pid!, { split: true })
      const kinds = new Map<string, number>()
      const renderer = { shared: 0, anonymous: 0 }
      for (const p of processes) {
        kinds.set(p.kind, (kinds.get(p.kind) ?? 0) + p.pss)
        if (!p.kind.startsWith('renderer')) continue
        renderer.shared += p.mappings!.shared
        renderer.anonymous += p.mappings!.anonymous
      }
      return { seconds: (Date.now() - started) / 1000, pss, pssAlone: treeMemoryAlone(desktop.child.pid!), rss, kinds, renderer }
    }
    const show = (label: string, point: Point) =>
      console.log(`${label} ${row(point)}  ${[...point.kinds].map(([kind, mib]) => `${kind} ${mib.toFixed(0)}`).join(' | ')}`)
    for (let next = started; Date.now() - started < minutes * 60_000; next += sampleEveryMs) {
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, next - Date.now())))
      const point = read()
      curve.push(point)
      show('soak reading', point)
    }

    ;({ browser, page } = await attachWindow(desktop.endpoint))
    await page.evaluate(() => ((window as unknown as { __soak: Soak }).__soak.stop = true))
    await expect.poll(() => page.evaluate(() => (window as unknown as { __soak: Soak }).__soak.stopped), { timeout: 60_000 }).toBe(true)
    const soak = await page.evaluate(() => (window as unknown as { __soak: Soak }).__soak)
    const devtools = await page.context().newCDPSession(page)
    // performance.memory is rounded into coarse buckets and cached for minutes; this is exact.
    const jsHeap = (await devtools.send('Runtime.getHeapUsage')).usedSize / 2 ** 20
    const dom = await devtools.send('Memory.getDOMCounters')
    console.log(`desktop soak: ${minutes} min, ${soak.cycles} cycles of ${[...activities].join(', ')}, ${soak.downloads} downloads; at the end the page's JS heap ${jsHeap.toFixed(1)} MiB, DOM nodes/documents/listeners ${dom.nodes}/${dom.documents}/${dom.jsEventListeners}`)
    expect(soak.error).toBeNull()
    // What the engine holds, told from what it has not yet collected: a full collection, then the
    // cache purges of critical memory pressure, each read with nothing attached once the tree's memory stops falling.
    await devtools.send('HeapProfiler.collectGarbage')
    await browser.close()
    await settled()
    collected = read()
    show('soak reading after collection', collected)
    ;({ browser, page } = await attachWindow(desktop.endpoint))
    await (await page.context().newCDPSession(page)).send('Memory.simulatePressureNotification', { level: 'critical' })
    await browser.close()
    await settled()
    purged = read()
    show('soak reading after memory pressure', purged)
  } finally {
    await browser.close().catch(() => undefined)
    await desktop.stop()
    await service.stop()
  }

  const load = (await import('node:fs')).readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')
  console.log(`load average at the end ${load}`)
  const kinds = [...new Set(curve.flatMap((p) => [...p.kinds.keys()]))].sort()
  console.log(`   time  PSS alone   tree PSS   tree RSS  rend. shm/anon  PSS of ${kinds.join(' | ')}`)
  for (const p of curve) console.log(`${row(p)}  ${kinds.map((k) => `${(p.kinds.get(k) ?? 0).toFixed(0)}`).join(' | ')}`)
  // The first point is before any use; the curve is judged from the second on.
  const used = curve.slice(1)
  const third = Math.max(1, Math.floor(used.length / 3))
  const median = (points: Point[]) => points.map(judged).sort((a, b) => a - b)[Math.floor(points.length / 2)]
  const first = median(used.slice(0, third))
  const last = median(used.slice(-third))
  const what = curve[0]?.pssAlone === null ? 'PSS' : 'PSS alone'
  console.log(`soak ${what} first third median ${first.toFixed(0)} MiB`)
  console.log(`soak ${what} last third median ${last.toFixed(0)} MiB`)
  console.log(`ratio ${(last / first).toFixed(3)} (growth ${(((last - first) / first) * 100).toFixed(1)} %)`)
  const split = (p: Point) => `(renderer shm/anon ${p.renderer.shared.toFixed(0)}/${p.renderer.anonymous.toFixed(0)} MiB)`
  if (collected) console.log(`soak ${what} after collection ${judged(collected).toFixed(0)} MiB ${split(collected)}`)
  if (purged) console.log(`soak ${what} after memory pressure too ${judged(purged).toFixed(0)} MiB ${split(purged)}`)
})
