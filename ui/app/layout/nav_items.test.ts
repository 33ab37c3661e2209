import { describe, expect, it } from 'vitest'
import { isNavItemVisible, mainNavItems, type Visibility } from './nav_items'

const nobody: Visibility = {
  isAdmin: false,
  isArtist: false,
  isModerator: false,
  isPartner: false,
  hasToken: false,
  isDesktop: false,
}
const titles = (v: Partial<Visibility>) =>
  mainNavItems.filter((i) => isNavItemVisible(i, { ...nobody, ...v })).map((i) => i.title)

describe('isNavItemVisible', () => {
  it.each([
    [{}, ['Главная', 'Поиск', 'Паки']],
    [{ hasToken: true }, ['Главная', 'Поиск', 'Паки', 'Избранное', 'Профиль']],
    [{ isDesktop: true }, ['Главная', 'Поиск', 'Паки', 'Загрузки', 'Моя библиотека']],
    [
      { hasToken: true, isDesktop: true, isAdmin: true },
      ['Главная', 'Поиск', 'Паки', 'Избранное', 'Профиль', 'Загрузки', 'Моя библиотека'],
    ],
  ])('shows for %j: %j', (visibility, expected) => {
    expect(titles(visibility)).toEqual(expected)
  })

  it('hides role-gated items from others', () => {
    const item = { title: 'x', url: '/x', icon: {}, artistOnly: true, partnerOnly: true }
    expect(isNavItemVisible(item, { ...nobody, isArtist: true })).toBe(false)
    expect(isNavItemVisible(item, { ...nobody, isArtist: true, isPartner: true })).toBe(true)
  })
})
