import { describe, expect, it } from 'vitest'
import type { Page } from 'playwright-core'
import { useFreshPage, useServiceAndBrowser } from '../support/web_session'

const NOTICE =
  'Мы используем файлы cookie для аналитики и обеспечения правильной работы сайта. Продолжая использовать сервис, вы соглашаетесь с нашей Политикой конфиденциальности.'

describe('consent banner', () => {
  const web = useServiceAndBrowser()
  let page: Page
  useFreshPage(web, (fresh) => ({ page } = fresh))

  const banner = () => page.getByTestId('consent-banner')
  const flag = () => page.evaluate(() => localStorage.getItem('cookie_consent'))

  it('shows once, until "Хорошо!", and not on later starts', async () => {
    await page.goto(`${web.service.origin}/`)
    await banner().waitFor()
    expect((await banner().innerText()).replace(/\s+/g, ' ')).toContain(NOTICE)
    expect(await banner().getByRole('link', { name: 'Политикой конфиденциальности' }).getAttribute('href')).toBe(
      '/legal/privacy',
    )
    expect(await flag()).toBe('false')

    await banner().getByRole('button', { name: 'Хорошо!' }).click()
    await banner().waitFor({ state: 'detached' })
    expect(await flag()).toBe('true')

    await page.reload()
    // The layout reads the flag as it renders its scroll area: a banner would be there with it.
    await page.getByTestId('page-scroll').waitFor()
    expect(await banner().count()).toBe(0)
  })

  it('never shows on the sign-in page, and comes back when web storage is cleared', async () => {
    await page.goto(`${web.service.origin}/auth`)
    // The sign-in page renders without the layout that holds the banner.
    await page.locator('form').first().waitFor()
    expect(await banner().count()).toBe(0)

    await page.goto(`${web.service.origin}/legal/privacy`)
    await banner().waitFor()
    await page.evaluate(() => localStorage.setItem('cookie_consent', 'true'))
    await page.reload()
    await page.getByTestId('page-scroll').waitFor()
    expect(await banner().count()).toBe(0)

    await page.evaluate(() => localStorage.clear())
    await page.reload()
    await banner().waitFor()
  })
})
