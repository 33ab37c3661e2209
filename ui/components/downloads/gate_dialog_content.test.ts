import { describe, expect, it } from 'vitest'
import { gateDialogContent } from './gate_dialog_content'

const CHECK_UNAVAILABLE =
  'Проверка подписки сейчас недоступна: автор пака не добавил бота в свой Telegram-канал. Попробуйте позже или свяжитесь с автором.'

describe('gateDialogContent', () => {
  it.each([
    [{ code: 'telegram_not_linked' }, 'Чтобы скачать этот пак, привяжите аккаунт Telegram.', ['Привязать Telegram']],
    [{ code: 'subscription_required', channel_link: 'https://t.me/a' }, 'Подпишитесь на канал автора, чтобы скачать.', ['Открыть канал', 'Скачать снова']],
    [{ code: 'subscription_required' }, 'Подпишитесь на канал автора, чтобы скачать.', ['Закрыть']],
    [{ code: 'bot_not_channel_admin' }, CHECK_UNAVAILABLE, ['Понятно']],
    [{ code: 'subscription_check_unavailable' }, CHECK_UNAVAILABLE, ['Понятно']],
    [{ code: 'forbidden', message: 'Download not allowed' }, 'Download not allowed', ['Закрыть']],
    [{ code: 'unknown' }, 'Скачивание недоступно.', ['Закрыть']],
  ])('shows %j', (refusal, text, labels) => {
    const content = gateDialogContent(refusal)
    expect(content.text).toBe(text)
    expect(content.buttons.map((button) => button.label)).toEqual(labels)
  })
})
