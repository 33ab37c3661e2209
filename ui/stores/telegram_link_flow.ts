import { apiClient, openUrl, setTokens } from '@/api'

export const TELEGRAM_POLL_MS = 2000
const DEFAULT_EXPIRES_IN_S = 600

/**
 * Links a Telegram account to the signed-in user: opens the deep link and polls the
 * attempt every 2 s without waiting for earlier answers, until it is authorised,
 * expired or unknown, or its time runs out. A late "authorized" still stores the tokens.
 */
export async function runTelegramLinkFlow(loadProfile: () => Promise<void>): Promise<boolean> {
  const { data } = await apiClient.GET('/api/v1/auth/telegram-auth-token')
  if (!data?.deep_link || !data.session_token) return false
  const sessionToken = data.session_token
  const expiresInMs = (data.expires_in ?? DEFAULT_EXPIRES_IN_S) * 1000
  await openUrl(data.deep_link)

  return new Promise<boolean>((resolve) => {
    let settled = false
    const finish = (result: boolean) => {
      clearInterval(poll)
      clearTimeout(deadline)
      if (settled) return
      settled = true
      resolve(result)
    }
    const check = async () => {
      const { data: status } = await apiClient
        .GET('/api/v1/auth/telegram-auth-status', { params: { query: { session_token: sessionToken } } })
        .catch(() => ({ data: undefined }))
      if (status?.status === 'authorized' && status.tokens) {
        clearInterval(poll)
        setTokens(status.tokens.access_token, status.tokens.refresh_token)
        await loadProfile()
        finish(true)
      } else if (status?.status === 'expired' || status?.status === 'not_found') {
        finish(false)
      }
    }
    const poll = setInterval(check, TELEGRAM_POLL_MS)
    const deadline = setTimeout(() => finish(false), expiresInMs)
  })
}
