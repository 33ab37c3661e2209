import { computed, ref, type Ref } from 'vue'

export const ACCESS_TOKEN_KEY = 'access_token'
export const REFRESH_TOKEN_KEY = 'refresh_token'

function read(key: string): string | null {
  try {
    return localStorage.getItem(key)
  } catch {
    return null
  }
}

function write(key: string, value: string | null | undefined): void {
  try {
    if (value) localStorage.setItem(key, value)
    else localStorage.removeItem(key)
  } catch {
    // Storage refused (private mode, quota): the in-memory value still holds for this page.
  }
}

// Each token is a reactive value mirrored to its storage key.
function storedToken(key: string): Ref<string | null> {
  const value = ref<string | null>(read(key))
  if (typeof window !== 'undefined') {
    // Another window of this origin signed in or out: take its value over.
    window.addEventListener('storage', (event) => {
      if (event.key === key || event.key === null) value.value = read(key)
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
  write(ACCESS_TOKEN_KEY, access.value)
  write(REFRESH_TOKEN_KEY, refresh.value)
}

export function clearTokens(): void {
  setTokens(null, null)
}

/**
 * Takes over what web storage holds now, without waiting for the storage event
 * of the window that wrote it.
 */
export function syncTokensFromStorage(): void {
  access.value = read(ACCESS_TOKEN_KEY)
  refresh.value = read(REFRESH_TOKEN_KEY)
}

export function isAuthenticated(): boolean {
  return access.value !== null
}
