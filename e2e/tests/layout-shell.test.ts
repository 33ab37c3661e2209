import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import path from 'node:path'
import type { BrowserContext, Page } from 'playwright-core'
import { artifactsDir } from '../support/paths'
import { testTimeout, signInThroughForm } from '../support/sign_in'
import { openPage, useServiceAndBrowser } from '../support/web_session'

const shot = (page: Page, name: string) => page.screenshot({ path: path.join(artifactsDir, `${name}.png`) })

async function box(page: Page, selector: string) {
  await page.locator(selector).waitFor()
  const b = await page.locator(selector).boundingBox()
  if (!b) throw new Error(`${selector} is not on screen`)
  return b
}

describe('the layout shell', { timeout: testTimeout }, () => {
  const web = useServiceAndBrowser()
  let context: BrowserContext
  let page: Page
  afterEach(async () => context?.close())

  async function open(width: number) {
    ;({ context, page } = await openPage(web.browser, { viewport: { width, height: 800 } }))
  }

  describe('at 1280 px', () => {
    beforeEach(() => open(1280))

    it('shows the sign-in page alone, full-screen', async () => {
      await page.goto(`${web.service.origin}/auth`)
      // The sign-in page is drawn without the layout, so once its form is there no sidebar can come.
      await page.waitForSelector('[data-testid="auth-form"]')
      expect(await page.locator('[data-slot="sidebar"]').count()).toBe(0)
      expect(await page.locator('[data-testid="auth-title"]').innerText()).toBe('Вход в аккаунт')
      await shot(page, 'auth-1280')
    })

    it('draws the sidebar, header and user menu, and collapses with Ctrl+B', async () => {
      await signInThroughForm(page, web.service.origin, 'admin@vantix.local')
      await page.goto(`${web.service.origin}/admin/users`)
      await page.waitForSelector('[data-testid="nav-admin"]')
      expect(await page.locator('[data-testid="page-title"]').innerText()).toBe('Пользователи')
      const active = page.locator('[data-testid="nav-admin"] [data-active="true"]')
      expect(await active.innerText()).toBe('Пользователи')
      await page.waitForLoadState('networkidle')
      await shot(page, 'layout-1280')

      // The user menu opens to the right of its button.
      await page.click('[data-testid="nav-user"]')
      const menu = await box(page, '[data-slot="dropdown-menu-content"]')
      const button = await box(page, '[data-testid="nav-user"]')
      expect(menu.x).toBeGreaterThanOrEqual(button.x + button.width)
      expect(menu.width).toBeGreaterThanOrEqual(224)
      await shot(page, 'layout-1280-user-menu')
      await page.keyboard.press('Escape')

      await page.keyboard.press('Control+b')
      await page.waitForSelector('[data-slot="sidebar"][data-state="collapsed"]', { state: 'attached' })
      // The sidebar slides off-canvas and the main area takes the whole width.
      await expect.poll(async () => (await box(page, '[data-slot="sidebar-inset"]')).x, { timeout: 10_000 }).toBeLessThan(20)
      const cookies = await context.cookies()
      expect(cookies.find((c) => c.name === 'sidebar_state')?.value).toBe('false')
      await page.click('[data-slot="sidebar-trigger"]')
      await page.waitForSelector('[data-slot="sidebar"][data-state="expanded"]', { state: 'attached' })
      expect((await context.cookies()).find((c) => c.name === 'sidebar_state')?.value).toBe('true')
    })

    it('opens each legal page without a server call and goes home within the interface', async () => {
      const pages = [
        ['/legal/privacy', 'Политика конфиденциальности', 'Политика конфиденциальности и обработки персональных данных'],
        ['/legal/disclaimer', 'Отказ от ответственности', 'Отказ от ответственности (Disclaimer)'],
        ['/legal/copyright', 'Авторские права', 'Политика в отношении авторских прав'],
        ['/legal/terms', 'Пользовательское соглашение', 'Пользовательское соглашение'],
      ]
      for (const [address, header, heading] of pages) {
        const apiCalls: string[] = []
        page.on('request', (r) => r.url().includes('/api/') && apiCalls.push(r.url()))
        await page.goto(`${web.service.origin}${address}`)
        await page.waitForSelector('article h1')
        expect(await page.locator('[data-testid="page-title"]').innerText()).toBe(header)
        expect(await page.locator('article h1').innerText()).toBe(heading)
        expect(await page.locator('article header p').innerText()).toBe('Редакция от 18 марта 2026')
        expect(apiCalls).toEqual([])
        page.removeAllListeners('request')
      }
      await page.evaluate(() => ((window as unknown as { marker: number }).marker = 1))
      await page.getByRole('link', { name: 'На главную' }).click()
      await page.waitForURL(`${web.service.origin}/`)
      expect(await page.evaluate(() => (window as unknown as { marker?: number }).marker)).toBe(1)
    })
  })

  describe('at 600 px', () => {
    beforeEach(() => open(600))

    it('shows the sign-in card within the window', async () => {
      await page.goto(`${web.service.origin}/auth`)
      await page.waitForSelector('[data-testid="auth-form"]')
      await page.waitForLoadState('networkidle')
      const card = await box(page, '[data-slot="card"]')
      expect(Math.round(card.width)).toBe(600 - 32)
      await shot(page, 'auth-600')
    })

    it('hides the sidebar and slides it in as a sheet whose user menu opens below', async () => {
      await signInThroughForm(page, web.service.origin, 'partner@vantix.local')
      // Once the layout is drawn (the trigger is part of it), a narrow one holds a sheet instead of the sidebar.
      await page.waitForSelector('[data-slot="sidebar-trigger"]')
      expect(await page.locator('[data-slot="sidebar"]').count()).toBe(0)
      expect((await box(page, '[data-slot="sidebar-inset"]')).width).toBeGreaterThan(560)
      await shot(page, 'layout-600')

      await page.click('[data-slot="sidebar-trigger"]')
      await page.waitForSelector('[data-slot="sheet-content"]')
      // Slid in from the left edge, 18rem wide.
      await expect
        .poll(async () => (await box(page, '[data-slot="sheet-content"]')).x, { timeout: 10_000 })
        .toBe(0)
      expect(Math.round((await box(page, '[data-slot="sheet-content"]')).width)).toBe(288)
      await shot(page, 'layout-600-sheet')
      await page.click('[data-testid="nav-user"]')
      // Above or below the button (it sits at the window's foot), never beside it.
      const menu = await box(page, '[data-slot="dropdown-menu-content"]')
      const button = await box(page, '[data-testid="nav-user"]')
      expect(menu.x).toBeLessThan(button.x + button.width)
      // The cookie only follows the wide sidebar.
      expect((await context.cookies()).find((c) => c.name === 'sidebar_state')).toBeUndefined()
    })
  })
})
