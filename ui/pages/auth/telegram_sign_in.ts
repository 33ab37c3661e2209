import { apiClient } from '@/api'
import { pollTelegramStatus, type TelegramStatus } from '@/api/telegram_status'

export const TELEGRAM_MAX_POLLS = 300

export type TelegramAttempt = { deepLink: string; sessionToken: string }

export type TelegramOutcome =
  | { kind: 'authorized'; accessToken: string; refreshToken: string }
  | { kind: 'linked'; accountId: string }
  | { kind: 'error'; message: string }

export const TELEGRAM_START_FAILED = 'Не удалось начать авторизацию через Telegram. Попробуйте ещё раз.'
export const TELEGRAM_TIMED_OUT = 'Время ожидания Telegram авторизации истекло. Попробуйте ещё раз.'

/** Asks the server for a sign-in attempt; null when it hands out none. */
export async function startTelegramAttempt(): Promise<TelegramAttempt | null> {
  const { data, error } = await apiClient.GET('/api/v1/auth/telegram-auth-token').catch(() => ({
    data: undefined,
    error: true,
  }))
  if (error || !data?.deep_link || !data.session_token) return null
  return { deepLink: data.deep_link, sessionToken: data.session_token }
}

function outcomeOf(answer: TelegramStatus): TelegramOutcome {
  switch (answer.status) {
    case 'authorized':
      return answer.tokens
        ? { kind: 'authorized', accessToken: answer.tokens.access_token, refreshToken: answer.tokens.refresh_token }
        : { kind: 'error', message: 'Telegram авторизация не вернула токены. Попробуйте ещё раз.' }
    case 'linked':
      return answer.telegram_linked_account_id != null
        ? { kind: 'linked', accountId: answer.telegram_linked_account_id }
        : { kind: 'error', message: 'Не удалось получить идентификатор Telegram для регистрации.' }
    case 'expired':
      return { kind: 'error', message: 'Сессия Telegram истекла. Попробуйте ещё раз.' }
    default:
      return { kind: 'error', message: 'Неизвестный статус Telegram авторизации.' }
  }
}

/**
 * Polls the attempt one call after another, 2 s apart, up to 300 times. Failed calls,
 * empty answers, "pending" and "not_found" keep waiting; any other status decides.
 */
export async function waitForTelegram(sessionToken: string): Promise<TelegramOutcome> {
  const outcome = await pollTelegramStatus(sessionToken, {
    oneAtATime: true,
    maxPolls: TELEGRAM_MAX_POLLS,
    decide: (answer) =>
      !answer?.status || answer.status === 'pending' || answer.status === 'not_found' ? undefined : outcomeOf(answer),
  })
  return outcome ?? { kind: 'error', message: TELEGRAM_TIMED_OUT }
}
