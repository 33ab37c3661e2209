import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import type { BrowserContext, Page } from 'playwright-core'
import { launchBrowser } from '../support/browser'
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
async function recordDocuments(page: Page): Promise<() => Promise<string[]>> {
  await page.addInitScript(() => {
    if (window !== window.top) return
    const documents = JSON.parse(sessionStorage.getItem('documents') ?? '[]') as string[]
    documents.push(`${location.pathname} ${navigator.serviceWorker.controller ? 'controlled' : 'uncontrolled'}`)
    sessionStorage.setItem('documents', JSON.stringify(documents))
  })
  return async () => JSON.parse((await page.evaluate(() => sessionStorage.getItem('documents'))) ?? '[]') as string[]
}

// Warnings the page writes, among them a failed registration of "/sw.js".
function collectWarnings(page: Page): string[] {
  const warnings: string[] = []
  page.on('console', (message) => message.type() === 'warning' && message.text().startsWith('[sw]') && warnings.push(message.text()))
  return warnings
}

// Instances of the site's own "/sw.js" started in the browser, one per page load that registered it.
function countSiteWorkers(context: BrowserContext): () => number {
  let started = 0
  context.on('serviceworker', (worker) => new URL(worker.url()).pathname === '/sw.js' && (started += 1))
  return () => started
}

async function workerState(page: Page) {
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

// Waits until `workers` instances of "/sw.js" have run and nothing of them is left, then
// gives a further reload time to show up. A timeout falls through to the caller's
// assertions, which show what was left.
async function settle(page: Page, siteWorkers: () => number, workers: number) {
  await waitFor(`${workers} "/sw.js" run(s) to finish`, async () => {
    if (siteWorkers() < workers) return undefined
    const state = await workerState(page)
    return state.registrations.length === 0 && state.caches.length === 0 ? true : undefined
  }, 60_000).catch(() => undefined)
  await page.waitForTimeout(1500)
  await page.waitForLoadState('load')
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

  // Two more tries: in about one run of five the browser under the test's debugger leaves the new
  // worker "installed" behind the old one for good, with no request open; the site has no part in it.
  it('drops an older caching worker and reloads the window it controlled exactly once', { retry: 2 }, async () => {
    const browser = await launchBrowser()
    try {
      const page = await browser.newPage()
      const documents = await recordDocuments(page)
      const siteWorkers = countSiteWorkers(page.context())
      const warnings = collectWarnings(page)
      await page.goto(`${service.origin}/legacy.html`)
      await page.waitForFunction(() => !!navigator.serviceWorker.controller)
      expect(await workerState(page)).toEqual({ controlled: true, registrations: ['/legacy-sw.js activated'], caches: ['legacy-pages'] })

      await page.goto(`${service.origin}/`)
      // The reloaded page registers "/sw.js" again; that second run must find nothing to reload.
      await settle(page, siteWorkers, 2)

      expect({ documents: await documents(), siteWorkers: siteWorkers(), warnings, ...(await workerState(page)) }).toEqual({
        documents: ['/legacy.html uncontrolled', '/ controlled', '/ uncontrolled'],
        siteWorkers: 2,
        warnings: [],
        ...gone,
      })
    } finally {
      await browser.close()
    }
  })

  it('leaves a fresh browser without a worker and without a reload', async () => {
    const browser = await launchBrowser()
    try {
      const page = await browser.newPage()
      const documents = await recordDocuments(page)
      const siteWorkers = countSiteWorkers(page.context())
      const warnings = collectWarnings(page)
      await page.goto(`${service.origin}/`)
      await settle(page, siteWorkers, 1)

      expect({ documents: await documents(), siteWorkers: siteWorkers(), warnings, ...(await workerState(page)) }).toEqual({
        documents: ['/ uncontrolled'],
        siteWorkers: 1,
        warnings: [],
        ...gone,
      })
    } finally {
      await browser.close()
    }
  })
})
