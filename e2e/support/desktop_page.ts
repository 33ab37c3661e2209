import type { Page } from 'playwright-core'
import { demoPassword, navigate } from './demo_session'

// The desktop window runs Chromium 102, which lacks Element.checkVisibility: Playwright's
// locators call it in every wait and action. These work on the window's page by CSS
// selector in the page's own world instead.

/** Waits until an element matches `css`. */
export async function waitForElement(page: Page, css: string, timeout = 30_000): Promise<void> {
  await page.waitForFunction((selector) => document.querySelector(selector) !== null, css, { timeout, polling: 200 })
}

/** Clicks the first element matching `css`, as its own click() does. */
export async function clickElement(page: Page, css: string): Promise<void> {
  await waitForElement(page, css)
  await page.evaluate((selector) => (document.querySelector(selector) as HTMLElement).click(), css)
}

/** Types `value` into the input matching `css`, as the page's form bindings see typing. */
export async function fillElement(page: Page, css: string, value: string): Promise<void> {
  await waitForElement(page, css)
  await page.evaluate(
    ([selector, text]) => {
      const input = document.querySelector(selector) as HTMLInputElement
      input.value = text
      input.dispatchEvent(new Event('input', { bubbles: true }))
    },
    [css, value] as const,
  )
}

/**
 * Signs a demo account in through the sign-in page, with no reload: the window's page,
 * reached over the DevTools protocol, does not come back from one.
 */
export async function signInThroughPage(page: Page, role = 'user'): Promise<void> {
  await navigate(page, '/auth')
  await fillElement(page, '#auth-email', `${role}@vantix.local`)
  await fillElement(page, '#auth-password', demoPassword)
  await clickElement(page, '[data-testid="auth-form"] button[type="submit"]')
  await page.waitForFunction(() => localStorage.getItem('access_token') !== null, undefined, { polling: 200 })
}
