import { computed, ref } from 'vue'
import { defineStore } from 'pinia'
import { accessToken, apiClient, clearTokens, getAccessToken, getRefreshToken, setTokens } from '@/api'
import { retryOnceWhenBusy } from '@/api/busy_retry'
import { putToUploadUrl } from '@/api/presigned_upload'
import { toggleFavoriteCopies } from './favorite_copies'
import { pagedSampleList } from './paged_sample_list'
import { clearCache, readCache, setCache } from './profile_cache'
import { runTelegramLinkFlow } from './telegram_link_flow'
import type { UserRecord } from './user_record'

const SIGN_IN_FAILED = 'Неверный email или пароль'
const SIGN_UP_FAILED = 'Ошибка регистрации'

export const useSessionStore = defineStore('session', () => {
  const user = ref<UserRecord | null>(null)
  const isLoading = ref(false)
  const error = ref<string | null>(null)
  const isInitialized = ref(false)

  const hasToken = computed(() => accessToken.value !== null)
  const loggedIn = computed(() => hasToken.value && user.value !== null)
  const role = computed<string>(() => user.value?.role || 'user')
  const isAdmin = computed(() => role.value === 'admin')
  const isArtist = computed(() => ['artist', 'partner', 'admin'].includes(role.value))
  const isModerator = computed(() => ['moderator', 'admin'].includes(role.value))
  const isPartner = computed(() => ['partner', 'admin'].includes(role.value))
  const telegramLinked = computed(() => user.value?.telegram_linked ?? false)

  const favoritesList = pagedSampleList('/api/v1/users/me/favorites')
  const downloadsList = pagedSampleList('/api/v1/users/me/downloads')

  async function loadProfile(): Promise<void> {
    if (!getAccessToken()) return
    const { data } = await apiClient.GET('/api/v1/users/me')
    if (!data) return
    user.value = data
    setCache(data)
  }

  async function init(): Promise<void> {
    const cached = readCache<UserRecord>()
    if (cached) user.value = cached
    try {
      if (getAccessToken()) await loadProfile()
    } catch {
      // Server unreachable: keep the cached record, if any, and let the pages run.
    } finally {
      isInitialized.value = true
    }
  }

  async function login(email: string, password: string): Promise<boolean> {
    isLoading.value = true
    error.value = null
    try {
      const { data, error: failure } = await retryOnceWhenBusy(() =>
        apiClient.POST('/api/v1/auth/signin', { body: { email, password } }),
      )
      if (failure || !data) {
        error.value = SIGN_IN_FAILED
        return false
      }
      setTokens(data.access_token, data.refresh_token)
    } catch {
      error.value = SIGN_IN_FAILED
      return false
    } finally {
      isLoading.value = false
    }
    await loadProfile()
    return true
  }

  async function register(
    email: string,
    password: string,
    username: string,
    telegramLinkedAccountId?: string | null,
  ): Promise<boolean> {
    isLoading.value = true
    error.value = null
    try {
      const body = {
        email,
        password,
        username,
        ...(telegramLinkedAccountId != null ? { telegram_linked_account_id: telegramLinkedAccountId } : {}),
      }
      const { data, error: failure } = await retryOnceWhenBusy(() => apiClient.POST('/api/v1/auth/signup', { body }))
      if (failure || !data) {
        error.value = SIGN_UP_FAILED
        return false
      }
      return true
    } catch {
      error.value = SIGN_UP_FAILED
      return false
    } finally {
      isLoading.value = false
    }
  }

  function logout(): void {
    const refreshToken = getRefreshToken()
    clearTokens()
    // Ends the sign-in on the server too; sent after clearing, so without a bearer token.
    if (refreshToken) {
      apiClient.POST('/api/v1/auth/logout', { body: { refresh_token: refreshToken } }).catch(() => {
        // Unreachable server: the tokens are gone here; the server's copy expires on its own.
      })
    }
    user.value = null
    favoritesList.items.value = []
    downloadsList.items.value = []
    clearCache()
  }

  async function updateUsername(username: string): Promise<boolean> {
    const { data } = await apiClient.PATCH('/api/v1/users/me', { body: { username } })
    if (!data) return false
    user.value = data
    return true
  }

  async function uploadAvatar(file: File): Promise<boolean> {
    const { data: target } = await apiClient.POST('/api/v1/users/me/avatar/upload-url')
    if (!target) return false
    if (!(await putToUploadUrl(target.upload_url, file))) return false
    const { data } = await apiClient.POST('/api/v1/users/me/avatar', { body: { object_key: target.object_key } })
    if (!data) return false
    user.value = data
    return true
  }

  async function deleteAvatar(): Promise<boolean> {
    const { response } = await apiClient.DELETE('/api/v1/users/me/avatar')
    if (!response.ok) return false
    if (user.value) user.value = { ...user.value, avatar_path: null, avatar_url: null }
    return true
  }

  function startTelegramLinkFlow(): Promise<boolean> {
    return runTelegramLinkFlow(loadProfile)
  }

  const fetchFavorites = (page = 1) => favoritesList.fetchPage(page)
  const fetchDownloads = (page = 1) => downloadsList.fetchPage(page)

  function toggleFavorite(id: string): Promise<void> {
    return toggleFavoriteCopies(id, [favoritesList.items.value, downloadsList.items.value])
  }

  return {
    user,
    isLoading,
    error,
    isInitialized,
    hasToken,
    loggedIn,
    role,
    isAdmin,
    isArtist,
    isModerator,
    isPartner,
    telegramLinked,
    init,
    loadProfile,
    login,
    register,
    logout,
    updateUsername,
    uploadAvatar,
    deleteAvatar,
    startTelegramLinkFlow,
    favorites: favoritesList.items,
    favoritesPage: favoritesList.page,
    favoritesTotal: favoritesList.total,
    downloads: downloadsList.items,
    downloadsPage: downloadsList.page,
    downloadsTotal: downloadsList.total,
    fetchFavorites,
    fetchDownloads,
    toggleFavorite,
  }
})
