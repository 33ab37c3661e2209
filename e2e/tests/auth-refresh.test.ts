import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Browser, Page, Response as PageResponse } from 'playwright-core'
import { launchBrowser } from '../support/browser'
import { waitFor } from '../support/process'
import { startService, type Service } from '../support/service'
import { actionTimeout, testTimeout, signInThroughForm } from '../support/sign_in'

// Long enough for one page load's calls to share a renewed token, short enough to wait out.
const tokenSeconds = 8

describe('an expired access token', { timeout: testTimeout }, () => {
  let service: Service
  let browser: Browser

  beforeAll(async () => {
    service = await startService({ args: ['--token-ttl', String(tokenSeconds)] })
    browser = await launchBrowser()
  })
  afterAll(async () => {
    await browser?.close()
    await service?.stop()
  })

  // Waits until the service refuses the page's stored access token.
  async function tokenExpired(page: Page): Promise<string> {
    const token = (await page.evaluate(() => localStorage.getItem('access_token')))!
    await waitFor(
      'the access token to expire',
      async () => {
        const response = await fetch(`${service.origin}/api/v1/users/me`, { headers: { Authorization: `Bearer ${token}` } })
        return response.status === 401 ? true : undefined
      },
      tokenSeconds * 1000 + 30_000,
    )
    return token
  }

  // The profile answered to a token the service took.
  const profileAnswered = (r: PageResponse) => r.url() === `${service.origin}/api/v1/users/me` && r.status() === 200

  it('is renewed once, transparently, for the calls that met it', async () => {
    const page = await browser.newPage()
    page.setDefaultTimeout(actionTimeout)
    await signInThroughForm(page, service.origin, 'artist@vantix.local')
    await tokenExpired(page)

    const refreshes: string[] = []
    const rejected: string[] = []
    page.on('request', (r) => r.url().endsWith('/api/v1/auth/refresh') && refreshes.push(r.url()))
    page.on('response', (r) => r.status() === 401 && rejected.push(r.url()))
    // The profile is cached, so the reload shows the user at once and asks the server behind it;
    // its repeat with the renewed token is the last request of the renewal.
    const renewedProfile = page.waitForResponse(profileAnswered)
    await page.reload()
    await renewedProfile

    expect(new URL(page.url()).pathname).toBe('/')
    expect(rejected).toContain(`${service.origin}/api/v1/users/me`)
    expect(refreshes).toHaveLength(1)
    expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain('artist@vantix.local')
    expect(await page.locator('[data-testid="role-pill"]').innerText()).toBe('Автор')
    // The renewed token is one the service takes.
    const after = (await page.evaluate(() => localStorage.getItem('access_token')))!
    const me = await fetch(`${service.origin}/api/v1/users/me`, { headers: { Authorization: `Bearer ${after}` } })
    expect(me.status).toBe(200)
    await page.close()
  })

  it('keeps the user signed in when the refresh meets an outage', async () => {
    const page = await browser.newPage()
    page.setDefaultTimeout(actionTimeout)
    await signInThroughForm(page, service.origin, 'user@vantix.local')
    const refreshToken = await page.evaluate(() => localStorage.getItem('refresh_token'))
    const accessToken = await tokenExpired(page)
    let refused = 0
    await page.route('**/api/v1/auth/refresh', (route) => {
      refused += 1
      return route.fulfill({ status: 503, contentType: 'application/json', body: '{"detail":"Service unavailable"}' })
    })
    await page.reload()
    await waitFor('the refresh to meet the outage', async () => (refused > 0 ? true : undefined))
    // The refresh holds the origin's lock until the page has taken its answer.
    await page.waitForFunction(async () => (await navigator.locks.query()).held?.length === 0)

    expect(new URL(page.url()).pathname).toBe('/')
    const keys = await page.evaluate(() => [localStorage.getItem('access_token'), localStorage.getItem('refresh_token')])
    expect(keys).toEqual([accessToken, refreshToken])
    await page.close()
  })

  it('renews for two tabs that meet the expiry together without spending a token twice, and both stay signed in', async () => {
    const context = await browser.newContext()
    const first = await context.newPage()
    first.setDefaultTimeout(actionTimeout)
    await signInThroughForm(first, service.origin, 'moderator@vantix.local')
    const second = await context.newPage()
    second.setDefaultTimeout(actionTimeout)
    await second.goto(`${service.origin}/`)
    await second.waitForSelector('[data-testid="nav-user"]')
    await tokenExpired(first)

    const spent: string[] = []
    context.on('request', (r) => {
      if (r.url().endsWith('/api/v1/auth/refresh')) spent.push(JSON.parse(r.postData() ?? '{}').refresh_token)
    })
    const renewedProfiles = [first, second].map((page) => page.waitForResponse(profileAnswered))
    await Promise.all([first.reload(), second.reload()])
    await Promise.all(renewedProfiles)

    for (const page of [first, second]) {
      expect(new URL(page.url()).pathname).toBe('/')
      expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain('moderator@vantix.local')
    }
    // One tab renewed and the other took its result: spending the same token twice would have ended the sign-in.
    // (A slow run may renew again once the short-lived renewed token expires, with the new refresh token.)
    expect(spent.length).toBeGreaterThan(0)
    expect(new Set(spent).size).toBe(spent.length)
    const pair = await first.evaluate(() => localStorage.getItem('refresh_token'))
    const renewed = await fetch(`${service.origin}/api/v1/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: pair }),
    })
    expect(renewed.status).toBe(200)
    await context.close()
  })

  it('sends the window to the sign-in page when the refresh token is refused', async () => {
    const page = await browser.newPage()
    page.setDefaultTimeout(actionTimeout)
    await signInThroughForm(page, service.origin, 'user@vantix.local')
    await page.evaluate(() => localStorage.setItem('refresh_token', 'revoked'))
    await tokenExpired(page)
    await page.reload()
    await page.waitForURL(`${service.origin}/auth`)
    await page.waitForSelector('[data-testid="auth-form"]')
    const keys = await page.evaluate(() => [localStorage.getItem('access_token'), localStorage.getItem('refresh_token')])
    expect(keys).toEqual([null, null])
    await page.close()
  })
})
