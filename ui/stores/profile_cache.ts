export const USER_CACHE_KEY = 'user_profile_cache'
export const USER_CACHE_TTL_KEY = 'user_profile_cache_ttl'
export const CACHE_TTL_MS = 600_000

/** The cached record while it is fresh; null when missing, expired or unreadable. */
export function readCache<T>(): T | null {
  try {
    const text = localStorage.getItem(USER_CACHE_KEY)
    const expiry = Number(localStorage.getItem(USER_CACHE_TTL_KEY))
    if (text === null || !expiry || Date.now() >= expiry) return null
    return JSON.parse(text) as T
  } catch {
    return null
  }
}

export function isCacheValid(): boolean {
  return readCache() !== null
}

export function setCache(record: unknown): void {
  try {
    localStorage.setItem(USER_CACHE_KEY, JSON.stringify(record))
    localStorage.setItem(USER_CACHE_TTL_KEY, String(Date.now() + CACHE_TTL_MS))
  } catch {
    // A full or refused storage only costs the quick start of the next visit.
  }
}

export function clearCache(): void {
  try {
    localStorage.removeItem(USER_CACHE_KEY)
    localStorage.removeItem(USER_CACHE_TTL_KEY)
  } catch {
    // Nothing stored, nothing to clear.
  }
}
