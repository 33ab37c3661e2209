import { describe, it } from 'vitest'
import path from 'node:path'
import { navigate, signInThroughPage, waitForElement, waitInPage } from '../support/desktop_page'
import { useServiceAndDesktop } from '../support/desktop_session'
import { artifactsDir } from '../support/paths'

describe('administrators\' statistics in the desktop window', () => {
  const session = useServiceAndDesktop()

  it('draws both charts in the window\'s own Chromium', async () => {
    const { page } = session.desktop
    await signInThroughPage(page, 'admin')
    await navigate(page, '/admin/stats')
    await waitForElement(page, '[data-testid="top-row"]', 60_000)
    for (const chart of ['trend-chart', 'top-chart']) {
      await waitInPage(page, `the ${chart} drawn`, (id) => {
        const canvas = document.querySelector(`[data-testid="${id}"] canvas`) as HTMLCanvasElement | null
        if (!canvas || canvas.width === 0 || canvas.height === 0) return false
        // Something painted: a blank canvas reads back all zeros.
        const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data
        return pixels.some((v) => v !== 0)
      }, chart)
    }
    await page.screenshot({ path: path.join(artifactsDir, 'desktop-admin-stats.png') })
  })
})
