import { computed, ref, type Ref } from 'vue'
import { readStored, writeStored } from '@/adapters/web_storage'

export const ACCESS_TOKEN_KEY = 'access_token'
export const REFRESH_TOKEN_KEY = 'refresh_token'

// Each token is a reactive value mirrored to its storage key.
function storedToken(key: string): Ref<string | null> {
  const value = ref<string | null>(readStored(key))
  if (typeof window !== 'undefined') {
    // Another window of this origin signed in or out: take its value over.
    window.addEventListener('storage', (event) => {
      if (event.key === key || event.key === null) value.value = readStored(key)
    })
  }
  return value
}

const access = storedToken(ACCESS_TOKEN_KEY)
const refresh = storedToken(REFRESH_TOKEN_KEY)

export const accessToken = computed(() => access.value)

export function getAccessToken(): string | null {
  return access.value
}

export function getRefreshToken(): string | null {
  return refresh.value
}

export function setTokens(accessValue?: string | null, refreshValue?: string | null): void {
  access.value = accessValue || null
  refresh.value = refreshValue || null
  // Storage refused (private mode, quota): the in-memory values still hold for this page.
  writeStored(ACCESS_TOKEN_KEY, access.value)
  writeStored(REFRESH_TOKEN_KEY, refresh.value)
}

export function clearTokens(): void {
  setTokens(null, null)
}

/**
 * Takes over what web storage holds now, without waiting for the storage event
 * of the window that wrote it.
 */
export function syncTokensFromStorage(): void {
  access.value = readStored(ACCESS_TOKEN_KEY)
  refresh.value = readStored(REFRESH_TOKEN_KEY)
}

export function isAuthenticated(): boolean {
  return access.value !== null
}
