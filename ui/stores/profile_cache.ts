import { readStored, readStoredJson, writeStored, writeStoredJson } from '@/adapters/web_storage'

export const USER_CACHE_KEY = 'user_profile_cache'
export const USER_CACHE_TTL_KEY = 'user_profile_cache_ttl'
export const CACHE_TTL_MS = 600_000

/** The cached record while it is fresh; null when missing, expired or unreadable. */
export function readCache<T>(): T | null {
  const expiry = Number(readStored(USER_CACHE_TTL_KEY))
  if (!expiry || Date.now() >= expiry) return null
  return (readStoredJson(USER_CACHE_KEY) ?? null) as T | null
}

export function isCacheValid(): boolean {
  return readCache() !== null
}

export function setCache(record: unknown): void {
  // A full or refused storage only costs the quick start of the next visit; the expiry is
  // written only after the record, so an old record never looks fresh.
  if (writeStoredJson(USER_CACHE_KEY, record)) writeStored(USER_CACHE_TTL_KEY, String(Date.now() + CACHE_TTL_MS))
}

export function clearCache(): void {
  writeStored(USER_CACHE_KEY, null)
  writeStored(USER_CACHE_TTL_KEY, null)
}
