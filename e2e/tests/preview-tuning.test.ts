import { describe, it } from 'vitest'
import { audioTapScript, checkTuningSwitch, giveToneLoops, setProjectScript } from '../support/preview_tuning'
import { openPage, useServiceAndBrowser } from '../support/web_session'

describe('preview in the project tempo and key, in the browser', () => {
  const session = useServiceAndBrowser()

  it('switching on while a loop plays stretches and shifts what is heard; switching off plays it plain again', async () => {
    // Samples of channel-gated packs carry no stream address for a visitor: play from an open pack.
    giveToneLoops(session.service, "title LIKE '%Techno%Loop%'", 120, 'A')
    const { context, page } = await openPage(session.browser)
    await page.addInitScript(audioTapScript)
    await page.addInitScript(setProjectScript)
    await page.goto(`${session.service.origin}/search?q=Techno%20Loop`)
    await page.getByTestId('row-cover').first().click()
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
    await checkTuningSwitch(page, 'dock-preview-tuned.png')
    await context.close()
  })
})
