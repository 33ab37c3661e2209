import { afterEach, beforeEach } from 'vitest'
import type { BrowserContext, Page } from 'playwright-core'
import { demoTokens, type TokenPair } from './demo_session'
import { openSignedIn, useServiceAndBrowser, type WebSession } from './web_session'

export interface AdminPageSession {
  web: WebSession
  admin: TokenPair
  context: BrowserContext
  page: Page
}

/** A service and a browser for the test file, and for each test a fresh page signed in as the demo administrator. */
export function useAdminPage(): AdminPageSession {
  const session = { web: useServiceAndBrowser() } as AdminPageSession
  beforeEach(async () => {
    session.admin = await demoTokens(session.web.service.origin, 'admin')
    ;({ context: session.context, page: session.page } = await openSignedIn(session.web.browser, session.admin))
  })
  afterEach(async () => session.context?.close())
  return session
}
