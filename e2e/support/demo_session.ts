import type { Page } from 'playwright-core'

export const demoPassword = process.env.VANTIX_DEMO_PASSWORD ?? 'vantix-demo'

export interface TokenPair {
  access_token: string
  refresh_token: string
}

// Signs a demo account in through the service's own sign-in endpoint.
export async function demoTokens(origin: string, role = 'user'): Promise<TokenPair> {
  const response = await fetch(`${origin}/api/v1/auth/signin`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: `${role}@vantix.local`, password: demoPassword }),
  })
  if (!response.ok) throw new Error(`sign-in as ${role} failed: ${response.status} ${await response.text()}`)
  return (await response.json()) as TokenPair
}

// Puts the tokens where the UI keeps them and reloads, as if the user had signed in.
export async function signInPage(page: Page, origin: string, role = 'user'): Promise<TokenPair> {
  const tokens = await demoTokens(origin, role)
  await page.evaluate((pair) => {
    localStorage.setItem('access_token', pair.access_token)
    localStorage.setItem('refresh_token', pair.refresh_token)
  }, tokens)
  await page.reload()
  return tokens
}
