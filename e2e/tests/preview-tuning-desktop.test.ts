import { describe, it } from 'vitest'
import { navigate, waitForElement } from '../support/desktop_page'
import { useServiceAndDesktop } from '../support/desktop_session'
import { audioTapScript, checkTuningSwitch, giveToneLoops, setProjectScript } from '../support/preview_tuning'

describe('preview in the project tempo and key, in the desktop window', () => {
  const session = useServiceAndDesktop({
    // Samples of channel-gated packs carry no stream address for a visitor: play from an open pack.
    prepare: (service) => {
      giveToneLoops(service, "title LIKE '%Techno%Loop%'", 120, 'A')
      return {}
    },
  })

  it('switching on while a loop plays stretches and shifts what is heard; switching off plays it plain again', async () => {
    const { page } = session.desktop
    // No Web Audio graph of the preview exists before it is first tuned: the tap goes in now.
    await page.evaluate(audioTapScript)
    await navigate(page, '/search?q=Techno%20Loop')
    // As another window of the app would set the project.
    await page.evaluate(setProjectScript)
    await page.evaluate(() => {
      for (const key of ['project-bpm', 'project-key'])
        dispatchEvent(new StorageEvent('storage', { key, newValue: localStorage.getItem(key), storageArea: localStorage }))
    })
    await waitForElement(page, '[data-testid="asset-list"] [data-asset-item]', 60_000)
    // A real click: the page may start audio only after one.
    const cover = await page.evaluate(() => {
      const r = document.querySelector('[data-testid="row-cover"]')!.getBoundingClientRect()
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }
    })
    await page.mouse.click(cover.x, cover.y)
    await page.waitForFunction(() => document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза')
    await checkTuningSwitch(page, 'desktop-dock-preview-tuned.png')
  })
})
