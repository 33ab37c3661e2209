import type { DownloadGateError } from '@/stores/download_refusal'

export type GateAction = 'link-telegram' | 'open-channel' | 'retry' | 'dismiss'

export interface GateButton {
  label: string
  action: GateAction
}

export interface GateDialogContent {
  text: string
  buttons: GateButton[]
}

const CHECK_UNAVAILABLE =
  'Проверка подписки сейчас недоступна: автор пака не добавил бота в свой Telegram-канал. Попробуйте позже или свяжитесь с автором.'

// What the refusal dialog says, and offers, for each reason the server gives.
export function gateDialogContent(refusal: DownloadGateError): GateDialogContent {
  switch (refusal.code) {
    case 'telegram_not_linked':
      return {
        text: 'Чтобы скачать этот пак, привяжите аккаунт Telegram.',
        buttons: [{ label: 'Привязать Telegram', action: 'link-telegram' }],
      }
    case 'subscription_required':
      return {
        text: 'Подпишитесь на канал автора, чтобы скачать.',
        buttons: refusal.channel_link
          ? [
              { label: 'Открыть канал', action: 'open-channel' },
              { label: 'Скачать снова', action: 'retry' },
            ]
          : [{ label: 'Закрыть', action: 'dismiss' }],
      }
    case 'subscription_check_unavailable':
    case 'bot_not_channel_admin':
      return { text: CHECK_UNAVAILABLE, buttons: [{ label: 'Понятно', action: 'dismiss' }] }
    default:
      return { text: refusal.message || 'Скачивание недоступно.', buttons: [{ label: 'Закрыть', action: 'dismiss' }] }
  }
}
