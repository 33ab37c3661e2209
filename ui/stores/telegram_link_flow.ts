import { apiClient, openUrl, setTokens } from '@/api'
import { pollTelegramStatus } from '@/api/telegram_status'

const DEFAULT_EXPIRES_IN_S = 600

/**
 * Links a Telegram account to the signed-in user: opens the deep link and polls the
 * attempt every 2 s without waiting for earlier answers, until it is authorised,
 * expired or unknown, or its time runs out. A late "authorized" still stores the tokens.
 */
export async function runTelegramLinkFlow(loadProfile: () => Promise<void>): Promise<boolean> {
  const { data } = await apiClient.GET('/api/v1/auth/telegram-auth-token')
  if (!data?.deep_link || !data.session_token) return false
  const expiresInMs = (data.expires_in ?? DEFAULT_EXPIRES_IN_S) * 1000
  await openUrl(data.deep_link)

  const linked = await pollTelegramStatus(data.session_token, {
    oneAtATime: false,
    timeoutMs: expiresInMs,
    decide: (status) => {
      if (status?.status === 'authorized' && status.tokens) {
        setTokens(status.tokens.access_token, status.tokens.refresh_token)
        return loadProfile().then(
          () => true,
          () => false,
        )
      }
      if (status?.status === 'expired' || status?.status === 'not_found') return false
      return undefined
    },
  })
  return linked ?? false
}
