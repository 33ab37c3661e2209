import { getAccessToken, syncTokensFromStorage } from './tokens'
import { isRefreshing, sharedRefresh } from './token_refresh'

function withBearer(request: Request, token: string | null): Request {
  if (token) request.headers.set('Authorization', `Bearer ${token}`)
  return request
}

/** Leaves for the sign-in page with a full page load, dropping every in-memory state. */
export function leaveForSignIn(): void {
  window.location.assign('/auth')
}

/**
 * The client's transport: adds the bearer token, and on a 401 to a request that
 * carried one renews the tokens once for all waiting requests and repeats the
 * request once. The repeat goes straight to the network and replaces the 401.
 */
export async function authorizedFetch(input: Request): Promise<Response> {
  const sentToken = getAccessToken()
  const request = withBearer(input, sentToken)
  const carriedToken = request.headers.has('Authorization')
  // The body is consumed by the first send; keep a copy for the repeat.
  const spare = carriedToken ? request.clone() : null
  const response = await fetch(request)
  if (response.status !== 401 || !spare) return response

  // Another window renewed the pair since this request left: repeat with its token.
  syncTokensFromStorage()
  if (!isRefreshing() && getAccessToken() && getAccessToken() !== sentToken) {
    return fetch(withBearer(spare, getAccessToken()))
  }

  const refreshed = await sharedRefresh()
  if (!refreshed) {
    leaveForSignIn()
    return response
  }
  return fetch(withBearer(spare, getAccessToken()))
}
