import createClient from 'openapi-fetch'
import { config } from '@/app/config'
import { authorizedFetch } from './authorized_fetch'
import { buildQueryString } from './query_string'
import type { paths } from './schema'

export const apiClient = createClient<paths>({
  baseUrl: config.apiOrigin,
  fetch: authorizedFetch,
  querySerializer: buildQueryString,
})

// One client under the two names callers use.
export const authClient = apiClient

/** The text to show for an error body: its `detail` when that is a text, else the caller's fallback. */
export function errorDetail(error: unknown, fallback: string): string {
  if (error && typeof error === 'object' && 'detail' in error) {
    const { detail } = error as { detail: unknown }
    if (typeof detail === 'string' && detail) return detail
  }
  return fallback
}
