import { describe, expect, it } from 'vitest'
import { refusalOf } from './download_refusal'

describe('refusalOf', () => {
  it.each([
    [
      'a detail record',
      { detail: { code: 'subscription_required', message: 'm', channel_link: 'https://t.me/x' } },
      403,
      { code: 'subscription_required', message: 'm', channel_link: 'https://t.me/x', link: undefined },
    ],
    ['a code on the body itself', { code: 'telegram_not_linked', link: '/profile' }, 403, { code: 'telegram_not_linked', message: undefined, channel_link: undefined, link: '/profile' }],
    ['a plain-text detail', { detail: 'Not allowed here' }, 400, { code: 'unknown' }],
    ['a detail record without a code', { detail: { message: 'later' } }, 403, { code: 'unknown', message: 'later', channel_link: undefined, link: undefined }],
    ['a bare 403', '', 403, { code: 'forbidden', message: 'Download not allowed' }],
    ['a 403 with an unrelated body', { error: 'x' }, 403, { code: 'forbidden', message: 'Download not allowed' }],
  ])('maps %s', (_case, body, status, expected) => expect(refusalOf(body, status)).toEqual(expected))

  it.each([
    [404, { error: 'x' }],
    [500, 'Internal Server Error'],
  ])('ignores a %i without a reason', (status, body) => expect(refusalOf(body, status)).toBeNull())
})
