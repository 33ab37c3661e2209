import { config } from '@/app/config'
import { clearTokens, getRefreshToken, setTokens } from './tokens'

interface TokenPair {
  access_token: string
  refresh_token: string
}

/**
 * Renews the token pair. Straight to the network, never through the client, so it
 * carries no bearer token and is never itself refreshed. Throws when the server
 * cannot be reached; the tokens then stay as they were.
 */
export async function tryRefreshToken(): Promise<boolean> {
  const refreshToken = getRefreshToken()
  if (!refreshToken) {
    clearTokens()
    return false
  }
  const response = await fetch(`${config.apiOrigin}/api/v1/auth/refresh`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ refresh_token: refreshToken }),
  })
  if (!response.ok) {
    clearTokens()
    return false
  }
  const pair = (await response.json()) as TokenPair
  setTokens(pair.access_token, pair.refresh_token)
  return true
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
