// Scripted use of the desktop window at an accelerated pace (search, scroll, play, download,
// navigate, over and over) for VANTIX_SOAK_MINUTES (60; 2 when VANTIX_BENCH_SMALL is set),
// with the process tree's PSS and the page's JS heap read every 30 s (10 s when small).
// Prints each reading as it is taken (a soak cut short keeps its curve so far), then the curve
// and the growth of the last third's median PSS over the first third's, the reading before any
// use left out, the reference being the tree itself at the start. Last, one reading after a full
// collection and a critical memory-pressure signal: what the engine holds rather than has yet to collect.
// VANTIX_SOAK_ACTIVITIES (e.g. "play" or "search,navigate") keeps only those activities of the
// cycle, to tell which one the memory follows; a play or a download without the search first
// plays rows of one search page, and a scroll without it scrolls that page. VANTIX_SOAK_HIDE, a CSS
// selector, keeps what it matches out of the layout, for the same purpose.
// Run: bash bench/desktop_soak.sh (needs a display; builds nothing itself).
import { expect, it } from 'vitest'
import { navigate, signInThroughPage, waitForElement } from '../e2e/support/desktop_page'
import { attachWindow, startDesktop } from '../e2e/support/desktop'
import { tempDir } from '../e2e/support/process'
import { startService } from '../e2e/support/service'
import { mediaTime } from '../e2e/support/catalogue'
import { treeMemory } from './process_memory.mjs'

const small = Boolean(process.env.VANTIX_BENCH_SMALL)
const minutes = Number(process.env.VANTIX_SOAK_MINUTES ?? (small ? 2 : 60))
const sampleEveryMs = small ? 10_000 : 30_000
// Less than this fall between two readings 2 s apart counts as memory given back.
const SETTLED_MIB = 1
// Each one's first rows can play for a visitor: a gated pack's samples carry no stream address.
const SEARCHES = ['Techno Loop', 'Kick', 'Bass', 'Pad']
const ROWS = '[data-testid="asset-list"] [data-asset-item]'
const SEARCH_FIELD = '[data-testid="filters"] input[type="text"]'
const ACTIVITIES = ['search', 'scroll', 'play', 'download', 'navigate'] as const
const activities = new Set((process.env.VANTIX_SOAK_ACTIVITIES ?? ACTIVITIES.join(',')).split(',').map((a) => a.trim()))
for (const a of activities) if (!(ACTIVITIES as readonly string[]).includes(a)) throw new Error(`unknown soak activity "${a}"; known: ${ACTIVITIES.join(', ')}`)
const doing = (activity: (typeof ACTIVITIES)[number]) => activities.has(activity)

interface Point {
  seconds: number
  cycles: number
  pss: number
  rss: number
  jsHeap: number
  // Live DOM nodes, documents and event listeners of the page, as the engine counts them.
  dom: { nodes: number; documents: number; jsEventListeners: number }
  // PSS by process kind (browser, renderer, utility …), to tell which one grows.
  kinds: Map<string, number>
  // The renderers' PSS in shared memory (decoded images, tiles) and in anonymous memory (heaps).
  renderer: { shared: number; anonymous: number }
}

// One reading as a table row: time, cycles, tree PSS and RSS, JS heap, DOM counters, renderer split.
const row = (p: Point) =>
  `${`${p.seconds.toFixed(0)} s`.padStart(7)}${String(p.cycles).padStart(8)}${`${p.pss.toFixed(0)} MiB`.padStart(11)}` +
  `${`${p.rss.toFixed(0)} MiB`.padStart(11)}${`${p.jsHeap.toFixed(1)} MiB`.padStart(10)}` +
  `${`${p.dom.nodes}/${p.dom.documents}/${p.dom.jsEventListeners}`.padStart(27)}` +
  `${`${p.renderer.shared.toFixed(0)}/${p.renderer.anonymous.toFixed(0)}`.padStart(11)}`

it(`uses the desktop window for ${minutes} min and reads its memory`, async () => {
  const service = await startService()
  const desktop = await startDesktop({
    env: { VANTIX_API_ORIGIN: service.origin, VANTIX_WEB_ORIGIN: service.origin, VANTIX_TEST_DIALOG_FOLDER: tempDir('soak-downloads') },
  })
  const curve: Point[] = []
  let collected: Point | null = null
  // The connection to the window, made anew after each reading.
  let { browser, page } = desktop
  try {
    let devtools = await page.context().newCDPSession(page)
    await page.waitForLoadState('domcontentloaded')
    await signInThroughPage(page)
    const hide = process.env.VANTIX_SOAK_HIDE
    if (hide) await page.addStyleTag({ content: `${hide} { display: none !important }` })
    const started = Date.now()
    let cycles = 0
    let nextSample = started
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
    // The automation's DevTools connection keeps the bodies of the page's responses for its own use
    // (some 16 MiB of the page's process after 150 searches), which the app alone never holds: the
    // tree is read with the connection closed, then the window is attached again.
    const read = async (): Promise<Point> => {
      await browser.close()
      await settled()
      const { pss, rss, processes } = treeMemory(desktop.child.pid!, { split: true })
      ;({ browser, page } = await attachWindow(desktop.endpoint))
      devtools = await page.context().newCDPSession(page)
      const kinds = new Map<string, number>()
      const renderer = { shared: 0, anonymous: 0 }
      for (const p of processes) {
        kinds.set(p.kind, (kinds.get(p.kind) ?? 0) + p.pss)
        if (!p.kind.startsWith('renderer')) continue
        renderer.shared += p.mappings!.shared
        renderer.anonymous += p.mappings!.anonymous
      }
      // performance.memory is rounded into coarse buckets and cached for minutes; this is exact.
      const jsHeap = (await devtools.send('Runtime.getHeapUsage')).usedSize / 2 ** 20
      const dom = await devtools.send('Memory.getDOMCounters')
      return { seconds: (Date.now() - started) / 1000, cycles, pss, rss, jsHeap, dom, kinds, renderer }
    }
    const show = (label: string, point: Point) =>
      console.log(`${label} ${row(point)}  ${[...point.kinds].map(([kind, mib]) => `${kind} ${mib.toFixed(0)}`).join(' | ')}`)
    const sample = async () => {
      const point = await read()
      curve.push(point)
      show('soak reading', point)
      nextSample += sampleEveryMs
    }
    let onSearchPage = false
    let played = false
    while (Date.now() - started < minutes * 60_000) {
      if (Date.now() >= nextSample) await sample()
      if (doing('search') || (!onSearchPage && (doing('scroll') || doing('play') || doing('download')))) {
        const term = SEARCHES[cycles % SEARCHES.length]
        // On the search page already, the last search's rows stay until the new address starts its
        // search: its answer tells that the rows to come are this search's.
        const answered = page.waitForResponse((r) => r.url().includes('/api/v1/samples?') && new URL(r.url()).searchParams.get('q') === term)
        await navigate(page, `/search?q=${encodeURIComponent(term)}`)
        await answered
        // A new term on the page opens the search field's suggestions over the first rows, where
        // a click would pick one and search again; leaving the field closes them for this term.
        await page.evaluate((css) => {
          const field = document.querySelector<HTMLInputElement>(css)
          field?.focus()
          field?.blur()
        }, SEARCH_FIELD)
        await waitForElement(page, ROWS)
        onSearchPage = true
      }
      if (doing('scroll')) {
        await page.evaluate(() => {
          const scroller = document.querySelector('[data-testid="page-scroll"] [data-overlayscrollbars-viewport]') ?? document.scrollingElement
          scroller?.scrollTo({ top: scroller.scrollHeight })
          scroller?.scrollTo({ top: 0 })
        })
      }
      if (doing('play') || (doing('download') && !played)) {
        const cover = await page.evaluate(
          ([css, row]) => {
            const covers = document.querySelectorAll(css)
            const r = covers[Math.min(covers.length - 1, row)].getBoundingClientRect()
            return { x: r.x + r.width / 2, y: r.y + r.height / 2 }
          },
          [`${ROWS} [data-testid="row-cover"]`, cycles % 3] as const,
        )
        await page.mouse.click(cover.x, cover.y)
        await expect.poll(() => mediaTime(page), { timeout: 10_000, interval: 50 }).toBeGreaterThan(0)
        played = true
      }
      if (doing('download')) {
        // Clicked in the page: an element handle would hold the button, and through its listeners the
        // whole page it was on, for as long as the DevTools session lasts.
        await page.evaluate((css) => (document.querySelector(css) as HTMLElement | null)?.click(), '[data-testid="download-button"]')
      }
      if (doing('navigate')) {
        await navigate(page, '/packs')
        await waitForElement(page, '[data-testid="pack-card"]')
        await navigate(page, '/downloads')
        await navigate(page, '/')
        await waitForElement(page, '[data-testid="latest-packs"] [data-testid="pack-card"]')
        onSearchPage = false
      }
      cycles += 1
    }
    await sample()
    // What the engine holds, told from what it has not yet collected: a full collection and the
    // cache purges of critical memory pressure, read once the tree's memory stops falling.
    await devtools.send('HeapProfiler.collectGarbage')
    await devtools.send('Memory.simulatePressureNotification', { level: 'critical' })
    collected = await read()
    show('soak reading after collection', collected)
  } finally {
    await browser.close().catch(() => undefined)
    await desktop.stop()
    await service.stop()
  }

  const load = (await import('node:fs')).readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')
  console.log(`desktop soak: ${minutes} min, ${curve.at(-1)!.cycles} cycles of ${[...activities].join(', ')}; load average ${load}`)
  const kinds = [...new Set(curve.flatMap((p) => [...p.kinds.keys()]))].sort()
  console.log(`   time  cycles   tree PSS   tree RSS   JS heap  nodes/documents/listeners  rend. shm/anon  PSS of ${kinds.join(' | ')}`)
  for (const p of curve) console.log(`${row(p)}  ${kinds.map((k) => `${(p.kinds.get(k) ?? 0).toFixed(0)}`).join(' | ')}`)
  // The first point is before any use; the curve is judged from the second on.
  const used = curve.slice(1)
  const third = Math.max(1, Math.floor(used.length / 3))
  const median = (points: Point[]) => points.map((p) => p.pss).sort((a, b) => a - b)[Math.floor(points.length / 2)]
  const first = median(used.slice(0, third))
  const last = median(used.slice(-third))
  console.log(`soak PSS first third median ${first.toFixed(0)} MiB`)
  console.log(`soak PSS last third median ${last.toFixed(0)} MiB`)
  console.log(`ratio ${(last / first).toFixed(3)} (growth ${(((last - first) / first) * 100).toFixed(1)} %)`)
  if (collected) console.log(`soak PSS after collection ${collected.pss.toFixed(0)} MiB (renderer shm/anon ${collected.renderer.shared.toFixed(0)}/${collected.renderer.anonymous.toFixed(0)} MiB)`)
})
