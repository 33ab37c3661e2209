import { describe, expect, it } from 'vitest'
import { avatarAddress, avatarInitials, avatarTint, pageButtons, roleLook, telegramProfile } from './user_rows'

describe('avatar', () => {
  it.each([
    [{ avatar_url: 'https://cdn/a.png', avatar_path: 'x.png' }, 'https://cdn/a.png'],
    [{ avatar_path: '/avatars/u1.png' }, 'https://store.example/avatars/u1.png'],
    [{ avatar_path: 'avatars/u1.png' }, 'https://store.example/avatars/u1.png'],
    [{}, null],
  ])('takes %o to %s', (user, address) => {
    expect(avatarAddress(user, 'https://store.example/')).toBe(address)
  })

  it.each([
    [{ username: 'alice', email: 'z@x' }, 'AL'],
    [{ username: '', email: 'bob@x' }, 'BO'],
    [{ username: 'я', email: null }, 'Я'],
    [{}, '?'],
  ])('initials of %o are %s', (user, initials) => {
    expect(avatarInitials(user)).toBe(initials)
  })

  it('picks the colour by the sum of the name\'s character codes, modulo six', () => {
    // "a" = 97 → 97 % 6 = 1 → violet; "ab" = 195 → 3 → emerald; nothing → sky.
    expect(avatarTint({ username: 'a' })).toBe('violet')
    expect(avatarTint({ username: '', email: 'ab' })).toBe('emerald')
    expect(avatarTint({})).toBe('sky')
  })
})

describe('rows', () => {
  it('shows a partner like an artist and an unknown role as it comes', () => {
    expect(roleLook('partner')).toEqual({ role: 'partner', label: 'Partner', tint: roleLook('artist').tint })
    expect(roleLook('owner')).toEqual({ label: 'owner', tint: 'muted' })
  })

  it('links a Telegram name without its "@"', () => {
    expect(telegramProfile('@vantix_bot')).toBe('https://t.me/vantix_bot')
  })

  it.each([
    [1, [1]],
    [3, [1, 2, 3]],
    [7, [1, 2, 3, 4, 5]],
  ])('%i pages give buttons %o', (pages, buttons) => {
    expect(pageButtons(pages)).toEqual(buttons)
  })
})
