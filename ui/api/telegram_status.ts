import { apiClient } from './client'
import type { components } from './schema'

export type TelegramStatus = components['schemas']['TelegramAuthStatus']

export const TELEGRAM_POLL_MS = 2000

export interface TelegramPolling<T> {
  /** What an answer decides (`undefined` for a failed call or an empty answer); `undefined` polls on. */
  decide: (answer: TelegramStatus | undefined) => T | PromiseLike<T> | undefined
  /** Each call goes 2 s after the previous one answered; otherwise one goes every 2 s regardless. */
  oneAtATime: boolean
  /** No decision after this many answers ends the polling. */
  maxPolls?: number
  /** No decision this long after the start ends the polling. */
  timeoutMs?: number
}

async function fetchStatus(sessionToken: string): Promise<TelegramStatus | undefined> {
  return apiClient
    .GET('/api/v1/auth/telegram-auth-status', { params: { query: { session_token: sessionToken } } })
    .then(({ data }) => data)
    .catch(() => undefined)
}

/**
 * Polls a Telegram attempt until an answer decides; answers that decision, or null when
 * the polls or the time run out first. An answer that arrives after the end still goes
 * through `decide` (a late "authorized" still stores its tokens), but changes nothing.
 */
export function pollTelegramStatus<T>(sessionToken: string, polling: TelegramPolling<T>): Promise<T | null> {
  const maxPolls = polling.maxPolls ?? Infinity
  return new Promise((resolve) => {
    let ended = false
    let sent = 0
    let answered = 0
    let next: ReturnType<typeof setTimeout> | undefined
    const end = (result: T | PromiseLike<T> | null) => {
      clearTimeout(next)
      clearTimeout(deadline)
      if (ended) return
      ended = true
      resolve(result)
    }
    const schedule = () => {
      if (!ended && sent < maxPolls) next = setTimeout(poll, TELEGRAM_POLL_MS)
    }
    const poll = async () => {
      sent++
      if (!polling.oneAtATime) schedule()
      const decision = polling.decide(await fetchStatus(sessionToken))
      answered++
      if (decision !== undefined) end(decision)
      else if (answered >= maxPolls) end(null)
      else if (polling.oneAtATime) schedule()
    }
    const deadline = polling.timeoutMs === undefined ? undefined : setTimeout(() => end(null), polling.timeoutMs)
    schedule()
  })
}
