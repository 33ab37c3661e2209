import { describe, expect, it } from 'vitest'
import path from 'node:path'
import { waitForElement, waitInPage } from '../support/desktop_page'
import { useServiceAndDesktop } from '../support/desktop_session'
import { artifactsDir } from '../support/paths'
import { mediaTime } from '../support/catalogue'

describe('catalogue in the desktop window', () => {
  const session = useServiceAndDesktop()

  it('shows the latest packs on the home page, searches the catalogue and plays a sample from a row', async () => {
    const { page } = session.desktop
    await waitForElement(page, '[data-testid="latest-packs"] [data-testid="pack-card"]', 60_000)
    await page.screenshot({ path: path.join(artifactsDir, 'desktop-home.png') })

    await page.evaluate(() => document.querySelector<HTMLInputElement>('main input')?.focus())
    // Samples of channel-gated packs carry no stream address for a visitor: search an open pack's.
    await page.keyboard.type('Techno Loop')
    await page.keyboard.press('Enter')
    await waitInPage(page, 'the search for "Techno Loop"', () => new URL(location.href).searchParams.get('q') === 'Techno Loop')
    await waitForElement(page, '[data-testid="asset-list"] [data-asset-item]')

    const cover = await page.evaluate(() => {
      const r = document.querySelector('[data-testid="row-cover"]')!.getBoundingClientRect()
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }
    })
    await page.mouse.click(cover.x, cover.y)
    // Demo samples last about two seconds: any time past zero is the sound playing.
    await expect.poll(() => mediaTime(page), { timeout: 10_000, interval: 50 }).toBeGreaterThan(0)
    await page.screenshot({ path: path.join(artifactsDir, 'desktop-dock-playing.png') })
  })
})
