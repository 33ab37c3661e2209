import { describe, expect, it } from 'vitest'
import { pageTitle } from './page_title'

describe('pageTitle', () => {
  it.each([
    ['/', 'Главная'],
    ['/downloads', 'Загрузки'],
    ['/library', 'Моя библиотека'],
    ['/admin/packs', 'Паки'],
    ['/admin/worker', 'Воркер'],
    ['/admin/telegram-stats', ''],
    ['/sample-pack/12', 'Сэмпл-пак'],
    ['/sample/12', ''],
    ['/legal/privacy', 'Политика конфиденциальности'],
    ['/legal/disclaimer', 'Отказ от ответственности'],
    ['/legal/copyright', 'Авторские права'],
    ['/legal/terms', 'Пользовательское соглашение'],
    ['/me/partnership', 'Партнёрство'],
    ['/me/packs/upload', 'Мой пак'],
    ['/me/packs/42', 'Мой пак'],
    ['/me/packs', 'Мои паки'],
    ['/me/packs/42/edit', 'Мои паки'],
    ['/moderation', 'Модерация'],
    ['/nowhere', ''],
  ])('%s → %j', (path, title) => {
    expect(pageTitle(path)).toBe(title)
  })
})
