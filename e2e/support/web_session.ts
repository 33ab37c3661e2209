import fs from 'node:fs'
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest'
import type { Browser, BrowserContext, BrowserContextOptions, Page } from 'playwright-core'
import { launchBrowser } from './browser'
import { artifactsDir } from './paths'
import { startService, type Service, type ServiceOptions } from './service'
import { actionTimeout } from './sign_in'

export interface WebSession {
  service: Service
  browser: Browser
}

/** One reference service and one Chromium for the test file, both ended after it; filled in before the first test. */
export function useServiceAndBrowser(options: ServiceOptions = {}): WebSession {
  const session = {} as WebSession
  beforeAll(async () => {
    session.service = await startService(options)
    session.browser = await launchBrowser()
    fs.mkdirSync(artifactsDir, { recursive: true })
  })
  afterAll(async () => {
    await session.browser?.close()
    await session.service?.stop()
  })
  return session
}

/** A fresh context with one page; page actions wait as long as a first load on a busy machine takes. */
export async function openPage(
  browser: Browser,
  options: BrowserContextOptions = { viewport: { width: 1280, height: 800 } },
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext(options)
  context.setDefaultTimeout(actionTimeout)
  return { context, page: await context.newPage() }
}

/** A fresh context and page before each test of the file, closed after it; `opened` hears each pair. */
export function useFreshPage(web: WebSession, opened: (fresh: { context: BrowserContext; page: Page }) => void): void {
  let context: BrowserContext | undefined
  beforeEach(async () => {
    const fresh = await openPage(web.browser)
    context = fresh.context
    opened(fresh)
  })
  afterEach(async () => context?.close())
}

type Tokens = { access_token: string; refresh_token: string }

/** Signs the page in with the tokens before any page script runs, with the consent already given. */
export async function signInBeforeLoad(page: Page, tokens: Tokens): Promise<void> {
  await page.addInitScript((pair) => {
    localStorage.setItem('access_token', pair.access_token)
    localStorage.setItem('refresh_token', pair.refresh_token)
    localStorage.setItem('cookie_consent', 'true')
  }, tokens)
}

/** A fresh page signed in with the tokens before any page script runs, with the consent already given. */
export async function openSignedIn(browser: Browser, tokens: Tokens) {
  const opened = await openPage(browser)
  await signInBeforeLoad(opened.page, tokens)
  return opened
}
