import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { launchBrowser } from '../support/browser'
import { startDesktop } from '../support/desktop'
import { artifactsDir } from '../support/paths'
import { startService, type Service } from '../support/service'

const title = 'VANTIX — библиотека сэмплов'

describe('smoke', () => {
  let service: Service
  beforeAll(async () => {
    service = await startService()
    fs.mkdirSync(artifactsDir, { recursive: true })
  })
  afterAll(async () => service?.stop())

  it('serves the web build to Chromium, history addresses included', async () => {
    const browser = await launchBrowser()
    try {
      const page = await browser.newPage()
      await page.goto(`${service.origin}/`)
      expect(await page.title()).toBe(title)
      await page.goto(`${service.origin}/sample/42`)
      expect(await page.title()).toBe(title)
      await page.screenshot({ path: path.join(artifactsDir, 'smoke-web.png') })
    } finally {
      await browser.close()
    }
  })

  it('shows the packed entry page in the desktop window', async () => {
    const desktop = await startDesktop()
    try {
      await desktop.page.waitForLoadState('domcontentloaded')
      expect(await desktop.page.title()).toBe(title)
      expect(desktop.page.url()).toMatch(/^vantix:\/\/localhost\//)
    } finally {
      await desktop.stop()
    }
  })
})
