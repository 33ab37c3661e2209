import http from 'node:http'
import type { AddressInfo } from 'node:net'
import path from 'node:path'
import { build, type Rollup } from 'vite'
import type { Browser, Page } from 'playwright-core'
import { repoRoot } from './paths'

/** The preview's chain (the app's own module and the stretch package) bundled as the app builds it. */
async function bundleChain(): Promise<Map<string, string | Uint8Array>> {
  const result = (await build({
    configFile: false,
    logLevel: 'warn',
    root: path.join(repoRoot, 'ui'),
    resolve: { alias: { '@': path.join(repoRoot, 'ui') + '/' } },
    build: {
      write: false,
      target: 'chrome102',
      modulePreload: false,
      rollupOptions: { input: path.join(repoRoot, 'e2e/support/stretch_chain_entry.js'), output: { entryFileNames: 'chain.js' } },
    },
  })) as Rollup.RollupOutput
  return new Map(result.output.map((item) => [item.fileName, item.type === 'chunk' ? item.code : item.source]))
}

export interface StretchHarness {
  page: Page
  close(): Promise<void>
}

/**
 * A page holding `window.stretchChain` (createStretchNode and tuneStretchNode), served over
 * loopback, a secure context as AudioWorklet needs. Worklet modules bypass request routing,
 * so a real server answers.
 */
export async function openStretchHarness(browser: Browser): Promise<StretchHarness> {
  const files = await bundleChain()
  const server = http.createServer((req, res) => {
    const name = new URL(req.url ?? '/', 'http://localhost').pathname.slice(1)
    if (name === '') return res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><script type="module" src="/chain.js"></script>')
    const body = files.get(name)
    if (body === undefined) return res.writeHead(404).end()
    res.writeHead(200, { 'Content-Type': 'text/javascript' }).end(body)
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address() as AddressInfo
  const context = await browser.newContext()
  const page = await context.newPage()
  await page.goto(`http://127.0.0.1:${port}/`)
  await page.waitForFunction(() => 'stretchChain' in window)
  return {
    page,
    async close() {
      await context.close()
      await new Promise((resolve) => server.close(resolve))
    },
  }
}
