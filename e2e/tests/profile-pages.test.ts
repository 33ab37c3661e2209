import { describe, expect, it } from 'vitest'
import path from 'node:path'
import type { BrowserContext, Page } from 'playwright-core'
import { catalogueApi } from '../support/catalogue'
import { demoTokens } from '../support/demo_session'
import { artifactsDir } from '../support/paths'
import { signInBeforeLoad, useFreshPage, useServiceAndBrowser } from '../support/web_session'

// A 2×2 PNG: enough for the storage to keep and the browser to draw.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
)

interface User {
  username: string
  email: string
  avatar_url?: string | null
  telegram_linked?: boolean
}

interface Partnership {
  telegram_channel_url: string | null
  logo_path: string | null
  logo_url?: string | null
}

// Signs the demo account in before the page's scripts run, with the consent already given;
// answers the account's own records as the service keeps them.
async function signIn(page: Page, origin: string, role: string) {
  const tokens = await demoTokens(origin, role)
  await signInBeforeLoad(page, tokens)
  const api = catalogueApi(origin, tokens.access_token)
  return {
    me: () => api.get<User>('/api/v1/users/me'),
    partnership: () => api.get<Partnership>('/api/v1/me/partnership'),
  }
}

const bytesAt = async (url: string) => Buffer.from(await (await fetch(url)).arrayBuffer())

describe('profile and partnership pages', () => {
  const web = useServiceAndBrowser()
  let context: BrowserContext
  let page: Page
  useFreshPage(web, (fresh) => ({ context, page } = fresh))

  it('renames, but not to a blank name', async () => {
    const account = await signIn(page, web.service.origin, 'user')
    const before = (await account.me()).username
    await page.goto(`${web.service.origin}/profile`)
    const name = page.getByTestId('profile-name')
    await name.waitFor()
    expect(await name.textContent()).toBe(before)
    expect(await page.getByTestId('profile-email').textContent()).toBe('user@vantix.local')
    expect(await page.getByTestId('profile-since').textContent()).toMatch(/^ С нами с \S+ \d{4}/)

    await page.getByRole('button', { name: 'Изменить имя' }).click()
    const field = page.getByRole('textbox', { name: 'Имя' })
    expect(await field.inputValue()).toBe(before)
    await field.fill('   ')
    await field.press('Enter')
    expect(await page.getByTestId('name-editor').isVisible()).toBe(true)
    expect((await account.me()).username).toBe(before)

    await field.fill('  Новое имя  ')
    await field.press('Enter')
    await page.getByTestId('name-editor').waitFor({ state: 'detached' })
    expect(await name.textContent()).toBe('Новое имя')
    expect((await account.me()).username).toBe('Новое имя')

    await page.getByRole('button', { name: 'Изменить имя' }).click()
    await field.fill('Отменённое')
    await field.press('Escape')
    await page.getByTestId('name-editor').waitFor({ state: 'detached' })
    expect(await name.textContent()).toBe('Новое имя')
    expect((await account.me()).username).toBe('Новое имя')
  })

  it('adds, changes and removes the avatar', async () => {
    const account = await signIn(page, web.service.origin, 'user')
    await page.goto(`${web.service.origin}/profile`)
    const add = page.getByRole('button', { name: 'Добавить фото', exact: true })
    const change = page.getByRole('button', { name: 'Сменить фото', exact: true })
    const remove = page.getByRole('button', { name: 'Удалить фото', exact: true })
    const picture = page.getByTestId('profile-avatar').locator('img')
    await add.waitFor()
    expect(await remove.count()).toBe(0)

    await page.getByTestId('avatar-input').setInputFiles({ name: 'me.png', mimeType: 'image/png', buffer: PNG })
    await remove.waitFor()
    await change.waitFor()
    await picture.waitFor()
    const stored = (await account.me()).avatar_url!
    expect(await picture.getAttribute('src')).toBe(stored)
    expect(await bytesAt(stored)).toEqual(PNG)
    // The picture drawn, not just its element: a broken image has no natural size.
    await page.waitForFunction(() => (document.querySelector('[data-testid="profile-avatar"] img') as HTMLImageElement | null)?.naturalWidth === 2)
    await page.getByTestId('count-downloads').waitFor()
    await page.mouse.move(0, 0)
    await page.screenshot({ path: path.join(artifactsDir, 'profile-page.png') })

    await remove.click()
    await add.waitFor()
    expect(await picture.count()).toBe(0)
    expect(await remove.count()).toBe(0)
    expect((await account.me()).avatar_url ?? null).toBeNull()
  })

  it('links Telegram through the confirmation page', async () => {
    const account = await signIn(page, web.service.origin, 'user')
    await page.goto(`${web.service.origin}/profile`)
    const button = page.getByTestId('telegram-link')
    await button.waitFor()
    expect((await button.textContent())?.trim()).toBe('Привязать Telegram')

    // Clicked once the profile is drawn, so the click is not raced by the page's first render.
    await expect.poll(() => page.getByTestId('profile-email').textContent()).toBe('user@vantix.local')
    // Each step awaited on its own: a failure names the step that did not happen.
    const started = page.waitForResponse((r) => r.url().includes('/api/v1/auth/telegram-auth-token'))
    const opened = context.waitForEvent('page')
    await button.click()
    expect((await started).status()).toBe(200)
    const confirmation = await opened
    await confirmation.waitForLoadState()
    expect((await button.textContent())?.trim()).toBe('Ожидаем привязку…')
    expect(await button.isDisabled()).toBe(true)
    await confirmation.getByRole('button', { name: 'Подтвердить' }).click()

    const linked = page.getByTestId('telegram-linked')
    await linked.waitFor({ timeout: 30_000 })
    expect(await linked.textContent()).toBe(' Telegram привязан ')
    expect((await account.me()).telegram_linked).toBe(true)
  })

  it('saves the partnership with a channel and a logo, then with an empty channel keeping the logo', async () => {
    const account = await signIn(page, web.service.origin, 'partner')
    await page.goto(`${web.service.origin}/me/partnership`)
    const channel = page.getByLabel('Ссылка на Telegram-канал')
    await channel.waitFor()
    const save = page.getByRole('button', { name: 'Сохранить' })
    const logoBefore = (await account.partnership()).logo_path

    await channel.fill('@vantix_samples')
    await page.getByTestId('logo-input').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: PNG })
    expect(await page.getByTestId('logo-name').textContent()).toBe('logo.png')
    await save.click()
    await expect.poll(async () => (await account.partnership()).telegram_channel_url).toBe('@vantix_samples')
    const withLogo = await account.partnership()
    expect(withLogo.logo_path).toBeTruthy()
    expect(withLogo.logo_path).not.toBe(logoBefore)
    expect(await bytesAt(withLogo.logo_url!)).toEqual(PNG)
    await page.getByTestId('logo-name').waitFor({ state: 'detached' })

    await page.reload()
    await channel.waitFor()
    expect(await channel.inputValue()).toBe('@vantix_samples')

    await channel.fill('   ')
    await save.click()
    await expect.poll(async () => (await account.partnership()).telegram_channel_url).toBeNull()
    expect((await account.partnership()).logo_path).toBe(withLogo.logo_path)
  })
})
