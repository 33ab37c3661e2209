import { adminNavItems, mainNavItems } from './nav_items'

const legalTitles: Record<string, string> = {
  '/legal/privacy': 'Политика конфиденциальности',
  '/legal/disclaimer': 'Отказ от ответственности',
  '/legal/copyright': 'Авторские права',
  '/legal/terms': 'Пользовательское соглашение',
}

/** The header's title for a path; empty when the page has none. */
export function pageTitle(path: string): string {
  const item = mainNavItems.find((i) => i.url === path) ?? adminNavItems.find((i) => i.url === path)
  if (item) return item.title
  if (path.startsWith('/sample-pack/')) return 'Сэмпл-пак'
  if (legalTitles[path]) return legalTitles[path]
  if (path.startsWith('/me/')) {
    if (path.includes('partnership')) return 'Партнёрство'
    if (/^\/me\/packs\/[^/]+$/.test(path)) return 'Мой пак'
    return 'Мои паки'
  }
  if (path.startsWith('/moderation')) return 'Модерация'
  return ''
}
