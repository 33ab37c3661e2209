import { describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { demoTokens } from '../support/demo_session'
import { artifactsDir } from '../support/paths'
import { runSql } from '../support/service_db'
import { useServiceAndBrowser } from '../support/web_session'

interface PackSummary {
  id: string
  title: string
}

describe('downloads in a browser', () => {
  const web = useServiceAndBrowser()

  async function packNamed(title: string): Promise<PackSummary> {
    const answer = await (await fetch(`${web.service.origin}/api/v1/sample-packs?limit=50`)).json()
    const pack = (answer.items as PackSummary[]).find((p) => p.title === title)
    if (!pack) throw new Error(`no pack ${title}`)
    return pack
  }

  // A page signed in as a demo account, showing one pack's samples.
  async function openPack(role: string, packTitle: string): Promise<Page> {
    const tokens = await demoTokens(web.service.origin, role)
    const context = await web.browser.newContext({ acceptDownloads: true, viewport: { width: 1400, height: 900 } })
    await context.addInitScript((pair) => {
      localStorage.setItem('access_token', pair.access_token)
      localStorage.setItem('refresh_token', pair.refresh_token)
    }, tokens)
    const page = await context.newPage()
    await page.goto(`${web.service.origin}/sample-pack/${(await packNamed(packTitle)).id}`)
    await page.getByTestId('download-button').first().waitFor()
    return page
  }

  const gate = (page: Page) => page.getByTestId('download-gate')

  it('asks for the disclaimer before the first download only, then Chromium saves the file', async () => {
    const page = await openPack('user', 'Midnight Trap Drums')
    const buttons = page.getByTestId('download-button')
    await buttons.nth(0).click()
    const disclaimer = page.getByTestId('download-disclaimer')
    await disclaimer.waitFor()
    expect(await disclaimer.textContent()).toContain('Сервис не несёт ответственности за содержимое архива.')
    await page.screenshot({ path: path.join(artifactsDir, 'downloads-disclaimer.png') })

    const [first] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Понятно, скачать' }).click()])
    const saved = await first.path()
    expect(fs.statSync(saved).size).toBeGreaterThan(44)
    expect(fs.readFileSync(saved).subarray(0, 4).toString('latin1')).toMatch(/RIFF|ID3|fLaC|\xff\xfb/)
    expect(first.suggestedFilename()).not.toMatch(/[/\\?%*:|"<>]/)

    const [second] = await Promise.all([page.waitForEvent('download'), buttons.nth(1).click()])
    expect(second.suggestedFilename().length).toBeGreaterThan(0)
    expect(await disclaimer.count()).toBe(0)
    expect(await page.evaluate(() => localStorage.getItem('vantix_download_disclaimer_accepted'))).toBe('true')
    await page.context().close()
  })

  it('explains each refusal with its own text and buttons', async () => {
    const accept = (page: Page) => page.evaluate(() => localStorage.setItem('vantix_download_disclaimer_accepted', 'true'))

    const unlinked = await openPack('user', 'Deep House Foundations')
    await accept(unlinked)
    await unlinked.getByTestId('download-button').first().click()
    await gate(unlinked).waitFor()
    expect(await gate(unlinked).textContent()).toContain('Чтобы скачать этот пак, привяжите аккаунт Telegram.')
    await unlinked.screenshot({ path: path.join(artifactsDir, 'downloads-gate-telegram.png') })
    const [profileTab] = await Promise.all([
      unlinked.context().waitForEvent('page'),
      unlinked.getByRole('button', { name: 'Привязать Telegram' }).click(),
    ])
    await profileTab.waitForLoadState('domcontentloaded')
    expect(new URL(profileTab.url()).pathname).toBe('/profile')
    await gate(unlinked).waitFor({ state: 'detached' })
    await unlinked.context().close()

    const closedChannel = await openPack('partner', 'Dubstep Pressure')
    await accept(closedChannel)
    await closedChannel.getByTestId('download-button').first().click()
    await gate(closedChannel).waitFor()
    expect(await gate(closedChannel).textContent()).toContain('Проверка подписки сейчас недоступна')
    await closedChannel.screenshot({ path: path.join(artifactsDir, 'downloads-gate-bot.png') })
    await closedChannel.getByRole('button', { name: 'Понятно' }).click()
    await gate(closedChannel).waitFor({ state: 'detached' })
    await closedChannel.context().close()
  })

  it('shows refusals the service has no code for with their message or a plain text, and "Закрыть"', async () => {
    // The reference service never refuses this way, so the page's request is answered here.
    const cases = [
      { body: JSON.stringify({ detail: { code: 'quota_exceeded', message: 'Лимит скачиваний исчерпан' } }), text: 'Лимит скачиваний исчерпан' },
      { body: JSON.stringify({ detail: 'Too many downloads' }), text: 'Скачивание недоступно.' },
      { body: '', text: 'Download not allowed' },
    ]
    const page = await openPack('user', 'Midnight Trap Drums')
    await page.evaluate(() => localStorage.setItem('vantix_download_disclaimer_accepted', 'true'))
    for (const refusal of cases) {
      await page.route('**/api/v1/samples/*/download', (route) =>
        route.fulfill({ status: 403, contentType: refusal.body ? 'application/json' : 'text/plain', body: refusal.body }),
      )
      await page.getByTestId('download-button').first().click()
      await gate(page).waitFor()
      expect(await gate(page).textContent()).toContain(refusal.text)
      await page.getByRole('button', { name: 'Закрыть' }).first().click()
      await gate(page).waitFor({ state: 'detached' })
      await page.unroute('**/api/v1/samples/*/download')
    }
    await page.context().close()
  })

  it('repeats a refused download with "Скачать снова" once the user has subscribed', async () => {
    runSql(
      web.service,
      "UPDATE telegram_accounts SET user_id = (SELECT id FROM users WHERE email = 'user@vantix.local') WHERE id = '100002';",
    )
    const page = await openPack('user', 'Deep House Foundations')
    await page.evaluate(() => localStorage.setItem('vantix_download_disclaimer_accepted', 'true'))
    await page.getByTestId('download-button').first().click()
    await gate(page).waitFor()
    expect(await gate(page).textContent()).toContain('Подпишитесь на канал автора, чтобы скачать.')
    expect(await page.getByRole('button', { name: 'Открыть канал' }).count()).toBe(1)
    await page.screenshot({ path: path.join(artifactsDir, 'downloads-gate-subscription.png') })

    runSql(web.service, "INSERT INTO telegram_subscriptions(channel, account_id) VALUES ('@vantix_partner', '100002');")
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Скачать снова' }).click()])
    expect(fs.statSync(await download.path()).size).toBeGreaterThan(44)
    await gate(page).waitFor({ state: 'detached' })
    await page.context().close()
  })
})
