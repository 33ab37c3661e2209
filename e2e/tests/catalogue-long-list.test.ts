import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import path from 'node:path'
import type { BrowserContext, Page } from 'playwright-core'
import { addBigPack, type BigPack } from '../support/big_pack'
import { catalogueApi, listCount, mediaTime, rowIds, type ApiSample } from '../support/catalogue'
import { artifactsDir } from '../support/paths'
import { giveLongAudio } from '../support/long_audio'
import { openPage, useServiceAndBrowser } from '../support/web_session'

const ROWS = 1000
interface SamplePage {
  items: ApiSample[]
  total: number
  total_pages: number
}

describe('a long sample list', () => {
  const session = useServiceAndBrowser()
  let pack: BigPack
  let first: ApiSample[]
  let lastId: string
  let context: BrowserContext | undefined
  let page: Page

  beforeAll(async () => {
    const { service } = session
    pack = addBigPack(service, ROWS)
    // The demo files end long before a thousand rows have scrolled by.
    giveLongAudio(service, `pack_seq = (SELECT seq FROM packs WHERE id = '${pack.id}')`)
    const api = catalogueApi(service.origin)
    const pageOne = await api.get<SamplePage>(`/api/v1/samples?pack_id=${pack.id}`)
    expect(pageOne.total).toBe(ROWS)
    first = pageOne.items
    const lastPage = await api.get<SamplePage>(`/api/v1/samples?pack_id=${pack.id}&page=${pageOne.total_pages}`)
    lastId = lastPage.items[lastPage.items.length - 1].id
  })
  afterEach(async () => {
    await context?.close()
    context = undefined
  })

  const scrollArea = '[data-testid="page-scroll"] [data-overlayscrollbars-viewport]'
  const scrollTop = () => page.$eval(scrollArea, (area) => area.scrollTop)
  const atBottom = () => page.$eval(scrollArea, (area) => area.scrollTop + area.clientHeight >= area.scrollHeight - 2)
  const focusedId = () => page.evaluate(() => document.activeElement?.getAttribute('data-sample-id') ?? null)
  const dockTitle = () => page.getByTestId('dock-title').textContent()

  // The dock still shows the first sample as playing, and its sound has moved on since `since`.
  async function stillPlaying(since: number): Promise<number> {
    expect(await dockTitle()).toBe(first[0].title.replaceAll('_', ' '))
    expect(await page.getByTestId('dock-play-narrow').getAttribute('aria-label')).toBe('Пауза')
    await expect.poll(() => mediaTime(page), { timeout: 10_000, interval: 100 }).toBeGreaterThan(since)
    return mediaTime(page)
  }

  async function wheelUntil(delta: number, done: () => Promise<boolean>) {
    const box = (await page.locator('[data-testid="asset-list"]').boundingBox())!
    await page.mouse.move(box.x + box.width / 2, 500)
    while (!(await done())) {
      const before = await scrollTop()
      await page.mouse.wheel(0, delta)
      await page.waitForFunction(([sel, top]) => document.querySelector(sel)!.scrollTop !== top, [scrollArea, before] as const)
    }
  }

  it('scrolls a thousand rows to the end and back by keyboard and wheel while a sample plays, and the arrows focus the right row', async () => {
    // Cards: in the wide table the focused row sits in the table's own horizontal scroller,
    // which keeps End and Home from reaching the page's scroll area.
    ;({ context, page } = await openPage(session.browser, { viewport: { width: 600, height: 900 } }))
    await page.goto(`${session.service.origin}/sample-pack/${pack.id}`)
    await page.locator(`[data-sample-id="${first[0].id}"] [data-testid="row-cover"]`).click()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play-narrow"]')?.getAttribute('aria-label') === 'Пауза')
    expect(await focusedId()).toBe(first[0].id)
    let heard = await stillPlaying(0)

    // End, page after page, until the whole pack is listed; the playing row keeps the focus.
    while ((await listCount(page)) < ROWS) {
      const count = await listCount(page)
      await page.keyboard.press('End')
      await page.waitForFunction((n) => Number(document.querySelector('[data-testid="asset-list"]')?.getAttribute('data-count')) > n, count)
    }
    await page.keyboard.press('End')
    await page.locator(`[data-sample-id="${lastId}"]`).waitFor()
    expect((await rowIds(page)).length).toBeLessThan(100)
    expect(await focusedId()).toBe(first[0].id)
    heard = await stillPlaying(heard)
    await page.screenshot({ path: path.join(artifactsDir, 'long-list-end.png') })

    await page.keyboard.press('Home')
    await page.waitForFunction((sel) => document.querySelector(sel)!.scrollTop === 0, scrollArea)
    heard = await stillPlaying(heard)

    await wheelUntil(20_000, atBottom)
    await page.locator(`[data-sample-id="${lastId}"]`).waitFor()
    heard = await stillPlaying(heard)
    await wheelUntil(-20_000, async () => (await scrollTop()) === 0)
    await page.locator(`[data-sample-id="${first[1].id}"]`).waitFor()
    heard = await stillPlaying(heard)

    // ArrowDown plays the next row and focuses it; from the far end of the list, ArrowUp
    // brings the first row back into view and focuses it.
    await page.keyboard.press('ArrowDown')
    await page.waitForFunction((id) => document.activeElement?.getAttribute('data-sample-id') === id, first[1].id)
    expect(await dockTitle()).toBe(first[1].title.replaceAll('_', ' '))
    await page.keyboard.press('End')
    await page.waitForFunction(atBottomIn, scrollArea)
    await page.locator(`[data-sample-id="${lastId}"]`).waitFor()
    await page.keyboard.press('ArrowUp')
    await page.waitForFunction((id) => document.activeElement?.getAttribute('data-sample-id') === id, first[0].id)
    await page.waitForFunction(
      ([sel, id]) => {
        const area = document.querySelector(sel)!.getBoundingClientRect()
        const row = document.querySelector(`[data-sample-id="${id}"]`)?.getBoundingClientRect()
        return !!row && row.top >= area.top - 1 && row.bottom <= area.bottom + 1
      },
      [scrollArea, first[0].id] as const,
    )
    expect(await dockTitle()).toBe(first[0].title.replaceAll('_', ' '))
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play-narrow"]')?.getAttribute('aria-label') === 'Пауза')
    // Fifty pages load one after another: its own ten minutes on a loaded machine.
  }, 600_000)
})

function atBottomIn(selector: string): boolean {
  const area = document.querySelector(selector)!
  return area.scrollTop + area.clientHeight >= area.scrollHeight - 2
}
