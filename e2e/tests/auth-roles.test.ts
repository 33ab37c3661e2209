import { describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { testTimeout, land, settle, sidebarItems, signInThroughForm } from '../support/sign_in'
import { useFreshPage, useServiceAndBrowser } from '../support/web_session'

const publicItems = ['Главная', 'Поиск', 'Паки']
const memberItems = [...publicItems, 'Избранное', 'Профиль']
const adminItems = ['Загрузить', 'Статистика', 'Семплы', 'Паки', 'Теги', 'Пользователи', 'Воркер']

// Where each guarded path lands for each demo role; the first is also opened with a full page load.
const roles = [
  {
    role: 'user',
    pill: 'Пользователь',
    lands: { '/me/packs': '/', '/favourites': '/favourites', '/moderation': '/', '/me/partnership': '/', '/admin': '/' },
  },
  {
    role: 'artist',
    pill: 'Автор',
    lands: { '/me/packs': '/me/packs', '/me/packs/upload': '/me/packs/upload', '/moderation': '/', '/admin/users': '/' },
  },
  {
    role: 'moderator',
    pill: 'Модератор',
    lands: { '/moderation': '/moderation', '/me/packs': '/', '/me/partnership': '/', '/admin': '/' },
  },
  {
    role: 'partner',
    pill: 'Партнёр',
    lands: { '/me/partnership': '/me/partnership', '/me/packs/3': '/me/packs/3', '/moderation': '/', '/admin': '/' },
  },
  {
    role: 'admin',
    pill: 'Администратор',
    lands: {
      '/admin': '/admin/upload',
      '/admin/telegram-stats': '/admin/telegram-stats',
      '/moderation': '/moderation',
      '/me/partnership': '/me/partnership',
      '/auth': '/',
    },
  },
]

describe('signing in with each demo role', { timeout: testTimeout }, () => {
  const web = useServiceAndBrowser()
  let page: Page
  useFreshPage(web, (fresh) => ({ page } = fresh))

  it('keeps a visitor out of the signed-in pages', async () => {
    expect(await settle(page, web.service.origin, '/favourites')).toBe('/auth')
    expect(await settle(page, web.service.origin, '/admin/users')).toBe('/auth')
    expect(await settle(page, web.service.origin, '/')).toBe('/')
    expect(await sidebarItems(page, 'nav-main')).toEqual(publicItems)
    await expect(page.locator('[data-testid="nav-admin"]').count()).resolves.toBe(0)
    await expect(page.getByRole('button', { name: 'Войти' }).isVisible()).resolves.toBe(true)
  })

  it.each(roles)('$role sees its sidebar and passes only its own guards', async ({ role, pill, lands }) => {
    await signInThroughForm(page, web.service.origin, `${role}@vantix.local`)
    expect(await sidebarItems(page, 'nav-main')).toEqual(memberItems)
    expect(await page.locator('[data-testid="role-pill"]').innerText()).toBe(pill)
    expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain(`${role}@vantix.local`)
    if (role === 'admin') expect(await sidebarItems(page, 'nav-admin')).toEqual(adminItems)
    else expect(await page.locator('[data-testid="nav-admin"]').count()).toBe(0)

    for (const [path, expected] of Object.entries(lands)) {
      expect(`${path} → ${await land(page, path)}`).toBe(`${path} → ${expected}`)
    }
    // A full load waits for the profile before it judges the role.
    const [path, expected] = Object.entries(lands)[0]
    expect(await settle(page, web.service.origin, path)).toBe(expected)
  })

  it('signs out from the user menu back to a visitor', async () => {
    await signInThroughForm(page, web.service.origin, 'user@vantix.local')
    await page.click('[data-testid="nav-user"]')
    await page.getByRole('menuitem', { name: 'Выйти' }).click()
    await page.getByRole('button', { name: 'Войти' }).waitFor()
    expect(new URL(page.url()).pathname).toBe('/')
    expect(await sidebarItems(page, 'nav-main')).toEqual(publicItems)
    const stored = await page.evaluate(() => Object.keys(localStorage).sort())
    expect(stored).not.toContain('access_token')
    expect(stored).not.toContain('refresh_token')
    expect(stored).not.toContain('user_profile_cache')
    expect(await settle(page, web.service.origin, '/profile')).toBe('/auth')
  })

  it('signs up, then signs in with the new account', async () => {
    await page.goto(`${web.service.origin}/auth`, { waitUntil: 'domcontentloaded' })
    await page.click('[data-testid="auth-mode-switch"]')
    await page.fill('#auth-username', 'newcomer')
    await page.fill('#auth-email', 'newcomer@example.com')
    await page.fill('#auth-password', 'long-enough-1')
    await page.click('[data-testid="auth-form"] button[type="submit"]')
    const message = page.locator('[data-testid="auth-message"]')
    await message.waitFor()
    expect(await message.innerText()).toBe('Регистрация успешна! Теперь войдите в аккаунт.')
    expect(await page.locator('[data-testid="auth-title"]').innerText()).toBe('Вход в аккаунт')
    expect(await page.inputValue('#auth-email')).toBe('newcomer@example.com')

    await page.click('[data-testid="auth-form"] button[type="submit"]')
    await page.waitForURL(`${web.service.origin}/`)
    await page.waitForSelector('[data-testid="nav-user"]')
    expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain('newcomer')
    expect(await page.locator('[data-testid="role-pill"]').innerText()).toBe('Пользователь')
  })

  it('shows the store text for a wrong password, and the browser refuses a malformed e-mail', async () => {
    await page.goto(`${web.service.origin}/auth`, { waitUntil: 'domcontentloaded' })
    await page.fill('#auth-email', 'user@vantix.local')
    await page.fill('#auth-password', 'wrong-password')
    await page.click('[data-testid="auth-form"] button[type="submit"]')
    const message = page.locator('[data-testid="auth-message"]')
    await message.waitFor()
    expect(await message.innerText()).toBe('Неверный email или пароль')

    await page.fill('#auth-email', 'not-an-address')
    const valid = await page.$eval('#auth-email', (el) => (el as HTMLInputElement).checkValidity())
    expect(valid).toBe(false)
  })
})
