import type { Page } from 'playwright-core'
import { demoPassword } from './demo_session'

/** For each page action: the first load of the interface can take this long on a busy two-core machine. */
export const actionTimeout = 60_000
/** For a test that loads the interface several times. */
export const testTimeout = 300_000

/** Signs in through the sign-in page, as a person would, and waits for the home page in the layout. */
export async function signInThroughForm(page: Page, origin: string, email: string, password = demoPassword): Promise<void> {
  await page.goto(`${origin}/auth`, { waitUntil: 'domcontentloaded' })
  await page.fill('#auth-email', email)
  await page.fill('#auth-password', password)
  await page.click('[data-testid="auth-form"] button[type="submit"]')
  await page.waitForURL(`${origin}/`, { waitUntil: 'commit' })
  // The page goes home once the profile is in, so the layout shows the signed-in user from here on.
  await page.waitForSelector('[data-testid="page-title"]')
}

/** The titles of a sidebar group's items, in order. */
export async function sidebarItems(page: Page, group: 'nav-main' | 'nav-admin'): Promise<string[]> {
  const items = page.locator(`[data-testid="${group}"] li`)
  return (await items.allInnerTexts()).map((t) => t.trim())
}

interface PageRouter {
  isReady(): Promise<void>
  push(path: string): Promise<unknown>
  currentRoute: { value: { path: string } }
}

type MountElement = { __vue_app__?: { config: { globalProperties: { $router: PageRouter } } } }

/** Opens a path with a full page load and answers the path the guards let it settle on. */
export async function settle(page: Page, origin: string, path: string): Promise<string> {
  await page.goto(`${origin}${path}`, { waitUntil: 'domcontentloaded' })
  await page.waitForFunction(() => Boolean((document.querySelector('#app') as MountElement | null)?.__vue_app__))
  // Resolves once the first navigation, redirects included, is over.
  await page.evaluate(() => (document.querySelector('#app') as MountElement).__vue_app__!.config.globalProperties.$router.isReady())
  return new URL(page.url()).pathname
}

/** Follows a path inside the running interface, as a link would, and answers where the guards let it land. */
export async function land(page: Page, path: string): Promise<string> {
  return page.evaluate(async (target) => {
    const router = (document.querySelector('#app') as MountElement).__vue_app__!.config.globalProperties.$router
    await router.push(target)
    return router.currentRoute.value.path
  }, path)
}
