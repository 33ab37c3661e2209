import { config } from '@/app/config'
import type { components } from './schema'
import { clearTokens, getRefreshToken, setTokens, syncTokensFromStorage } from './tokens'

// Statuses by which the server refuses the refresh token itself; any other
// failure (an outage, a 502 of a proxy) says nothing about the sign-in.
const REFUSED = new Set([400, 401])
const LOCK_NAME = 'vantix-token-refresh'

/** A refresh answer that neither renewed nor refused the tokens. */
export class RefreshUnavailableError extends Error {
  constructor(status: number) {
    super(`token refresh failed with status ${status}`)
    this.name = 'RefreshUnavailableError'
  }
}

/**
 * Runs the refresh under a lock shared by every window of the origin, so that
 * two tabs never spend the same refresh token (the server would take the
 * second use for a stolen token and end the sign-in). Without Web Locks (test
 * environments) it runs directly.
 */
async function underRefreshLock<T>(work: () => Promise<T>): Promise<T> {
  const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined
  return locks ? await locks.request(LOCK_NAME, work) : await work()
}

/**
 * Renews the token pair. Straight to the network, never through the client, so it
 * carries no bearer token and is never itself refreshed. Clears the tokens only
 * when the server refuses them (400, 401); throws when the server cannot be
 * reached or fails otherwise, and the tokens then stay as they were.
 */
export async function tryRefreshToken(): Promise<boolean> {
  const known = getRefreshToken()
  return underRefreshLock(async () => {
    syncTokensFromStorage()
    const refreshToken = getRefreshToken()
    // Another window renewed the pair while this one waited: use its result.
    if (refreshToken && refreshToken !== known) return true
    if (!refreshToken) {
      clearTokens()
      return false
    }
    const response = await fetch(`${config.apiOrigin}/api/v1/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: refreshToken }),
    })
    if (REFUSED.has(response.status)) {
      clearTokens()
      return false
    }
    if (!response.ok) throw new RefreshUnavailableError(response.status)
    const pair: components['schemas']['TokenPair'] = await response.json()
    setTokens(pair.access_token, pair.refresh_token)
    return true
  })
}

let refreshPromise: Promise<boolean> | null = null

export function isRefreshing(): boolean {
  return refreshPromise !== null
}

/** Joins the running refresh, or starts one: concurrent 401s share a single refresh call. */
export function sharedRefresh(): Promise<boolean> {
  refreshPromise ??= tryRefreshToken().finally(() => {
    refreshPromise = null
  })
  return refreshPromise
}
