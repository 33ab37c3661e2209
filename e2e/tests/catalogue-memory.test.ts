import { describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { openPage, useServiceAndBrowser } from '../support/web_session'

const VISITS = 8
const ROWS = '[data-testid="asset-list"] [data-asset-item]'
const PACK = '[data-testid="pack-header"]'

describe('a search page visited again and again', () => {
  const session = useServiceAndBrowser()

  // The live DOM nodes of the page after a full collection: what the page still holds, not garbage.
  async function liveNodes(page: Page): Promise<number> {
    const cdp = await page.context().newCDPSession(page)
    await cdp.send('Performance.enable')
    await cdp.send('HeapProfiler.collectGarbage')
    const { metrics } = await cdp.send('Performance.getMetrics')
    await cdp.detach()
    return metrics.find((m) => m.name === 'Nodes')!.value
  }

  // Table rows on a wide window, stacked cards on a narrow one.
  it.each([
    { layout: 'table rows', width: 1280 },
    { layout: 'cards', width: 600 },
  ])('leaves no $layout of earlier visits alive', async ({ width }) => {
    const { context, page } = await openPage(session.browser, { viewport: { width, height: 900 } })
    try {
      await page.goto(`${session.service.origin}/search?q=Loop`)
      await page.locator(ROWS).first().waitFor()
      const nodes: number[] = []
      const drawn: number[] = []
      for (let visit = 0; visit < VISITS; visit++) {
        // To a row's pack and back, clicked in the page: an element handle would keep its element, and the page around it, alive.
        await page.evaluate((rows) => document.querySelector<HTMLAnchorElement>(`${rows} a[href^="/sample-pack/"]`)!.click(), ROWS)
        await page.locator(PACK).waitFor()
        await page.goBack()
        await page.locator(PACK).waitFor({ state: 'detached' })
        await page.locator(ROWS).first().waitFor()
        drawn.push(await page.evaluate(() => document.getElementsByTagName('*').length))
        nodes.push(await liveNodes(page))
      }
      // The first visits fill caches and lazily loaded parts; from then on each visit frees what the one
      // before it drew. A row list kept alive per visit would grow this by a whole page's worth each time.
      const grown = nodes[VISITS - 1] - nodes[1]
      expect(grown, `live nodes after each visit: ${nodes.join(', ')}; elements drawn: ${drawn.at(-1)}`).toBeLessThan(drawn.at(-1)! / 2)
    } finally {
      await context.close()
    }
  })
})
