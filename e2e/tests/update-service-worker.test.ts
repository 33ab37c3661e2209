import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { PipeBrowser } from '../support/pipe_browser'
import { webRoot } from '../support/paths'
import { tempDir, waitFor } from '../support/process'
import { startService, type Service } from '../support/service'

// What an earlier build of the site may have left in a browser: a worker that caches
// the pages it serves and takes over the open windows.
const LEGACY_WORKER = `
self.addEventListener('install', (event) => {
  self.skipWaiting()
  event.waitUntil(caches.open('legacy-pages').then((cache) => cache.add('/legal/terms')))
})
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()))
self.addEventListener('fetch', (event) => {
  event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request)))
})
`
const LEGACY_PAGE = `<!doctype html><script>navigator.serviceWorker.register('/legacy-sw.js', { scope: '/' })</script>`

// Every document the tab loads notes its path and whether a worker controlled it from the start.
async function recordDocuments(page: PipeBrowser): Promise<() => Promise<string[]>> {
  await page.addInitScript(() => {
    if (window !== window.top) return
    const documents = JSON.parse(sessionStorage.getItem('documents') ?? '[]') as string[]
    documents.push(`${location.pathname} ${navigator.serviceWorker.controller ? 'controlled' : 'uncontrolled'}`)
    sessionStorage.setItem('documents', JSON.stringify(documents))
  })
  return async () => JSON.parse((await page.evaluate(() => sessionStorage.getItem('documents'))) ?? '[]') as string[]
}

// Warnings the page writes, among them a failed registration of "/sw.js".
function collectWarnings(page: PipeBrowser): string[] {
  const warnings: string[] = []
  page.on('Runtime.consoleAPICalled', ({ type, args }) => {
    const text = String((args as { value?: unknown }[])[0]?.value ?? '')
    if (type === 'warning' && text.startsWith('[sw]')) warnings.push(text)
  })
  return warnings
}

type WorkerVersion = { versionId: string; scriptURL: string; status: string; runningStatus: string }

// Runs of the site's own "/sw.js", one per page load that registered it, each a version of the
// worker with its latest state. A version's worker may be stopped and started again, each start
// a new DevTools target, so a run is a version and not a worker target.
async function watchSiteWorkers(page: PipeBrowser): Promise<{ runs: () => number; running: () => number }> {
  const versions = new Map<string, WorkerVersion>()
  page.on('ServiceWorker.workerVersionUpdated', ({ versions: updated }) => {
    for (const version of updated as WorkerVersion[])
      if (new URL(version.scriptURL).pathname === '/sw.js') versions.set(version.versionId, version)
  })
  await page.command('ServiceWorker.enable')
  return {
    runs: () => versions.size,
    // A run is over once its version is redundant and its worker stopped.
    running: () => [...versions.values()].filter((v) => v.status !== 'redundant' || v.runningStatus !== 'stopped').length,
  }
}

async function workerState(page: PipeBrowser) {
  return page.evaluate(async () => ({
    controlled: !!navigator.serviceWorker.controller,
    registrations: (await navigator.serviceWorker.getRegistrations()).map((registration) =>
      [registration.installing, registration.waiting, registration.active]
        .flatMap((worker) => (worker ? [`${new URL(worker.scriptURL).pathname} ${worker.state}`] : []))
        .join(', '),
    ),
    caches: await caches.keys(),
  }))
}

const gone = { controlled: false, registrations: [], caches: [] }
const SETTLE_MS = 150_000

// Waits until `workers` runs of "/sw.js" have started and none is running any more, so any
// reload they asked for has been asked, and the page then shows has loaded with nothing of them
// left. On a loaded machine the browser may hold a run back for most of a minute, hence the long
// wait. A timeout falls through to the caller's
// assertions, which show what was left.
async function settle(page: PipeBrowser, siteWorkers: Awaited<ReturnType<typeof watchSiteWorkers>>, workers: number) {
  await waitFor(`${workers} "/sw.js" run(s) to finish`, async () => {
    if (siteWorkers.runs() < workers || siteWorkers.running() > 0) return undefined
    const loaded = await page.evaluate(() => document.readyState === 'complete')
    const state = await workerState(page)
    return loaded && state.registrations.length === 0 && state.caches.length === 0 ? true : undefined
  }, SETTLE_MS).catch(() => undefined)
}

describe('service worker of the web build', () => {
  let service: Service

  beforeAll(async () => {
    const root = tempDir('web')
    fs.cpSync(webRoot, root, { recursive: true })
    fs.writeFileSync(path.join(root, 'legacy-sw.js'), LEGACY_WORKER)
    fs.writeFileSync(path.join(root, 'legacy.html'), LEGACY_PAGE)
    service = await startService({ args: ['--web-root', root] })
  })
  afterAll(async () => service?.stop())

  it('drops an older caching worker and reloads the window it controlled exactly once', { timeout: SETTLE_MS + 60_000 }, async () => {
    const page = await PipeBrowser.launch()
    try {
      const documents = await recordDocuments(page)
      const siteWorkers = await watchSiteWorkers(page)
      const warnings = collectWarnings(page)
      await page.goto(`${service.origin}/legacy.html`)
      await waitFor('the legacy worker to take the page', () => page.evaluate(() => !!navigator.serviceWorker.controller || undefined))
      expect(await workerState(page)).toEqual({ controlled: true, registrations: ['/legacy-sw.js activated'], caches: ['legacy-pages'] })

      await page.goto(`${service.origin}/`)
      // The reloaded page registers "/sw.js" again; that second run must find nothing to reload.
      await settle(page, siteWorkers, 2)

      expect({ documents: await documents(), siteWorkers: siteWorkers.runs(), warnings, ...(await workerState(page)) }).toEqual({
        documents: ['/legacy.html uncontrolled', '/ controlled', '/ uncontrolled'],
        siteWorkers: 2,
        warnings: [],
        ...gone,
      })
    } finally {
      await page.close()
    }
  })

  it('leaves a fresh browser without a worker and without a reload', { timeout: SETTLE_MS + 60_000 }, async () => {
    const page = await PipeBrowser.launch()
    try {
      const documents = await recordDocuments(page)
      const siteWorkers = await watchSiteWorkers(page)
      const warnings = collectWarnings(page)
      await page.goto(`${service.origin}/`)
      await settle(page, siteWorkers, 1)

      expect({ documents: await documents(), siteWorkers: siteWorkers.runs(), warnings, ...(await workerState(page)) }).toEqual({
        documents: ['/ uncontrolled'],
        siteWorkers: 1,
        warnings: [],
        ...gone,
      })
    } finally {
      await page.close()
    }
  })
})
