import { describe, expect, it } from 'vitest'
import type { BrowserContext, Page } from 'playwright-core'
import { testTimeout } from '../support/sign_in'
import { useFreshPage, useServiceAndBrowser } from '../support/web_session'

describe('signing in through Telegram', { timeout: testTimeout }, () => {
  const web = useServiceAndBrowser()
  let context: BrowserContext
  let page: Page
  useFreshPage(web, (fresh) => ({ context, page } = fresh))

  // Presses the Telegram button; the deep link opens the service's confirmation page in a new tab.
  async function confirmInTelegram(choose: (confirm: Page) => Promise<void>): Promise<void> {
    const opened = context.waitForEvent('page')
    await page.click('[data-testid="telegram-sign-in"]')
    const confirm = await opened
    await confirm.waitForLoadState()
    expect(await page.locator('[data-testid="telegram-sign-in"]').innerText()).toBe('Ожидание подтверждения...')
    expect(await confirm.evaluate(() => window.opener)).toBeNull()
    await choose(confirm)
    await confirm.click('button[type="submit"]')
    await confirm.waitForSelector('text=Подтверждено. Вернитесь в VANTIX.')
    await confirm.close()
  }

  it('signs an existing Telegram account in as its user', async () => {
    await page.goto(`${web.service.origin}/auth`)
    await confirmInTelegram((confirm) => confirm.check('input[value="100003"]'))
    await page.waitForURL(`${web.service.origin}/`)
    await page.waitForSelector('[data-testid="nav-user"]')
    expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain('partner@vantix.local')
  })

  it('turns a new Telegram account into a user through the completion form', async () => {
    await page.goto(`${web.service.origin}/auth`)
    await confirmInTelegram(async (confirm) => {
      await confirm.check('input[value="new"]')
      await confirm.fill('input[name="username"]', 'tg_newbie')
    })

    const title = page.locator('[data-testid="auth-title"]')
    await page.waitForSelector('[data-testid="completion-form"]')
    expect(await title.innerText()).toBe('Завершение регистрации')
    expect(await page.locator('[data-testid="auth-message"]').innerText()).toBe(
      'Введите email и пароль для завершения регистрации.',
    )
    expect(await page.locator('[data-testid="telegram-sign-in"]').count()).toBe(0)
    await page.fill('#completion-username', 'tg_newbie')
    await page.fill('#completion-email', 'tg_newbie@example.com')
    await page.fill('#completion-password', 'long-enough-1')
    await page.click('[data-testid="completion-form"] button[type="submit"]')
    await page.waitForSelector('text=Регистрация успешна! Нажмите «Войти через Telegram» для входа.')
    expect(await title.innerText()).toBe('Вход в аккаунт')

    // The Telegram account now belongs to the new user: confirming it again signs in.
    await confirmInTelegram((confirm) => confirm.check('label:has-text("@tg_newbie") input'))
    await page.waitForURL(`${web.service.origin}/`)
    await page.waitForSelector('[data-testid="nav-user"]')
    expect(await page.locator('[data-testid="nav-user"]').innerText()).toContain('tg_newbie@example.com')
  })
})
