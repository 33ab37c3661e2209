import type { Page } from 'playwright-core'
import { demoPassword } from './demo_session'

// The desktop window runs Chromium 102, which lacks Element.checkVisibility: Playwright's
// locators call it in every wait and action. These work on the window's page by CSS
// selector in the page's own world instead.

/** Where the page is and what it shows, for the message of a wait that ran out. */
export async function pageState(page: Page): Promise<string> {
  try {
    return await page.evaluate(() => {
      const heading = document.querySelector('h1')?.textContent?.trim() ?? ''
      const message = document.querySelector('[data-testid="auth-message"]')?.textContent?.trim()
      return `the page is at ${location.pathname}${location.search}, heading "${heading}"${message ? `, message "${message}"` : ''}`
    })
  } catch (error) {
    return `the page could not be read: ${(error as Error).message}`
  }
}

/**
 * Waits until `predicate` holds in the page; running out, it names `what` it waited for and
 * where the page was.
 */
export async function waitInPage(
  page: Page,
  what: string,
  predicate: (arg: string) => unknown,
  arg = '',
  timeout = 30_000,
): Promise<void> {
  try {
    await page.waitForFunction(predicate, arg, { timeout, polling: 200 })
  } catch (error) {
    if ((error as Error).name !== 'TimeoutError') throw error
    throw new Error(`timed out after ${timeout} ms waiting for ${what}; ${await pageState(page)}`)
  }
}

type MountElement = { __vue_app__?: { config: { globalProperties: { $router: { isReady(): Promise<void> } } } } }

/**
 * A history navigation inside the running UI, as a link click would make it. It waits for the
 * router's first navigation to end: one still running would put its own address back over this one.
 */
export async function navigate(page: Page, path: string): Promise<void> {
  await waitInPage(page, 'the interface to start', () => Boolean((document.querySelector('#app') as MountElement | null)?.__vue_app__))
  await page.evaluate(async (target) => {
    await (document.querySelector('#app') as MountElement).__vue_app__!.config.globalProperties.$router.isReady()
    history.pushState({}, '', target)
    dispatchEvent(new PopStateEvent('popstate', { state: {} }))
  }, path)
}

/** Waits until an element matches `css`. */
export async function waitForElement(page: Page, css: string, timeout = 30_000): Promise<void> {
  await waitInPage(page, `an element matching ${css}`, (selector) => document.querySelector(selector) !== null, css, timeout)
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
  // The tokens are stored before the profile loads; the page leaves for home only after it.
  // A navigation made in between would be undone by that move home.
  await waitInPage(
    page,
    'the sign-in to end on the home page',
    () => localStorage.getItem('access_token') !== null && location.pathname === '/',
  )
}

export type BridgeAnswer = { value: unknown } | { error: unknown }

type ShellWindow = { __VANTIX_SHELL__: { invoke(name: string, args: Record<string, unknown>): Promise<unknown> } }

/** Calls the bridge from inside the page, in the UI's own world, as the UI (or any script beside it) does. */
export function invokeBridge(page: Page, name: string, args: Record<string, unknown> = {}): Promise<BridgeAnswer> {
  return page.evaluate(
    async ([n, a]) => {
      try {
        return { value: await (window as unknown as ShellWindow).__VANTIX_SHELL__.invoke(n as string, a as Record<string, unknown>) }
      } catch (error) {
        return { error }
      }
    },
    [name, args] as const,
  )
}

/** Waits until the page has drawn what it holds: its fonts loaded and two frames painted since. */
export async function waitForPaint(page: Page): Promise<void> {
  await page.evaluate(() => document.fonts.ready.then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))))
}
