import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import crypto from 'node:crypto'
import fs from 'node:fs'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { appAsVersion, copyApp, processesOf, stopCopies } from '../support/app_copy'
import { attachWindow, startDesktop, type Desktop } from '../support/desktop'
import { clickElement, waitForElement, waitInPage } from '../support/desktop_page'
import { minisignKey, releaseComment } from '../support/minisign'
import { artifactsDir } from '../support/paths'
import { tempDir, waitFor } from '../support/process'
import { startService, type Service } from '../support/service'

// On Linux an update package is the new executable itself: the updater checks its
// minisign signature and puts it in place of the running executable in one rename.
// An app the package manager installed is not the user's to replace: the update goes
// to the user's own copy, which the installed app starts in its place from then on.
const NEW_VERSION = '0.2.0'
const NOTES = 'Быстрее поиск и новые паки'
const NOBODY = 65534

const digest = (bytes: Buffer) => crypto.createHash('sha256').update(bytes).digest('hex')
const sha256 = (file: string) => digest(fs.readFileSync(file))

const BANNER = '[data-testid="update-banner"]'
const INSTALL = `${BANNER} button:first-of-type`

// The text of the element matching `css`, read in the page's own world.
const textOf = (page: Page, css: string) => page.evaluate((selector) => document.querySelector(selector)?.textContent ?? null, css)

// Waits for the banner to come to rest after sliding in, where it is clicked and pictured.
async function bannerShown(page: Page) {
  await waitForElement(page, BANNER, 60_000)
  await waitInPage(page, 'the banner to end sliding in', () => !document.querySelector('[data-testid="update-banner"].fade-shift-enter-active'))
  expect((await textOf(page, INSTALL))?.trim()).toBe('Обновить')
}

interface Run {
  service: Service
  desktop: Desktop
  executable: string
  // Where the update goes when the app is not the user's to replace.
  userCopy: string
}

describe('desktop update', () => {
  const key = minisignKey()
  let newApp: Buffer
  let run: Run | undefined

  beforeAll(() => {
    fs.mkdirSync(artifactsDir, { recursive: true })
    newApp = appAsVersion(NEW_VERSION)
  })

  afterEach(async () => {
    if (!run) return
    await run.desktop.stop()
    await stopCopies(run.executable)
    await stopCopies(run.userCopy)
    await run.service.stop()
    run = undefined
  })

  // Offers the new version, signed with `signature`, to a copy of the app; an installed
  // one belongs to another user, as a packaged app belongs to root.
  async function offer(signature: string, { installed = false } = {}): Promise<Run> {
    const dir = tempDir('update')
    const pkg = path.join(dir, `vantix-${NEW_VERSION}`)
    fs.writeFileSync(pkg, newApp)
    fs.writeFileSync(`${pkg}.sig`, signature)
    const service = await startService({
      args: ['--update-package', pkg, '--update-version', NEW_VERSION, '--update-notes', NOTES],
    })
    const executable = copyApp(tempDir('app'))
    if (installed) fs.chownSync(executable, NOBODY, NOBODY)
    const desktop = await startDesktop({
      executable,
      env: { VANTIX_API_ORIGIN: service.origin, VANTIX_UPDATER_PUBKEY: Buffer.from(key.publicKey).toString('base64') },
    })
    return { service, desktop, executable, userCopy: path.join(desktop.home, '.local/share/vantix/bin/vantix') }
  }

  // Whether the restarted window runs the new version: the same offer is no longer newer.
  async function restartedIntoNewVersion(endpoint: string) {
    const { browser, page: restarted } = await attachWindow(endpoint)
    try {
      await waitInPage(restarted, 'the bridge in the restarted window', () => '__VANTIX_SHELL__' in window)
      const offered = await restarted.evaluate(() =>
        (window as unknown as { __VANTIX_SHELL__: { invoke: (n: string, a: object) => Promise<unknown> } }).__VANTIX_SHELL__.invoke(
          'updater|check',
          {},
        ),
      )
      expect(offered).toBeNull()
      // The new version finds nothing newer, so it offers nothing.
      await waitForElement(restarted, '[data-testid="page-scroll"]')
      expect(await textOf(restarted, BANNER)).toBeNull()
    } finally {
      await browser.close()
    }
  }

  it('shows the new version and restarts into it after "Обновить"', async () => {
    run = await offer(key.sign(newApp, releaseComment(NEW_VERSION)))
    const { page, endpoint, child } = run.desktop
    await bannerShown(page)
    expect(await textOf(page, '[data-testid="update-version"]')).toBe(NEW_VERSION)
    expect(await textOf(page, '[data-testid="update-notes"]')).toBe(NOTES)
    await page.screenshot({ path: path.join(artifactsDir, 'update-banner.png') })

    await clickElement(page, INSTALL)
    const { executable, desktop } = run
    await waitFor('the package in place', async () => (sha256(executable) === digest(newApp) ? true : undefined), 60_000, () =>
      `the executable's SHA-256 is ${sha256(executable)}; the app said:\n${desktop.output().slice(-3000)}`,
    )
    await waitFor('the running app to end', async () => (child.exitCode !== null ? true : undefined), 60_000, () =>
      `it still runs; it said:\n${desktop.output().slice(-3000)}`,
    )
    expect(child.exitCode).toBe(0)
    await restartedIntoNewVersion(endpoint)
    expect(fs.existsSync(run.userCopy)).toBe(false)
  })

  it('updates an installed app into the user\'s own copy, which starts in its place', async () => {
    run = await offer(key.sign(newApp, releaseComment(NEW_VERSION)), { installed: true })
    const { page, endpoint, child } = run.desktop
    const before = sha256(run.executable)
    await bannerShown(page)
    await clickElement(page, INSTALL)
    const { userCopy, desktop } = run
    await waitFor('the running app to end', async () => (child.exitCode !== null ? true : undefined), 60_000, () =>
      `it still runs; it said:\n${desktop.output().slice(-3000)}`,
    )
    expect(child.exitCode).toBe(0)
    expect(sha256(userCopy)).toBe(digest(newApp))
    expect(sha256(run.executable)).toBe(before)
    // The installed app, started again, hands over to the copy.
    await waitFor('the copy to run', async () => (processesOf(userCopy).length > 0 ? true : undefined), 60_000)
    expect(processesOf(run.executable)).toEqual([])
    await restartedIntoNewVersion(endpoint)
  })

  it('refuses a package whose signature does not match, in red, and keeps the app', async () => {
    run = await offer(key.sign(Buffer.concat([newApp, Buffer.from('tampered')]), releaseComment(NEW_VERSION)))
    const before = sha256(run.executable)
    const { page, child } = run.desktop
    await bannerShown(page)
    await clickElement(page, INSTALL)

    await waitForElement(page, '[data-testid="update-error"]', 60_000)
    expect(await textOf(page, '[data-testid="update-error"]')).toBe(
      'updater|download_and_install: signature verification failed: the signature does not match the file',
    )
    const color = await page.evaluate(() => getComputedStyle(document.querySelector('[data-testid="update-error"]')!).color)
    const [r, g, b] = color.match(/\d+/g)!.map(Number)
    expect(r).toBeGreaterThan(180)
    expect(g + b).toBeLessThan(r)
    // The installing screen fades out over the banner that came back.
    await waitInPage(page, 'the installing screen to fade out', () => !document.querySelector('[data-testid="update-installing"]'))
    expect(sha256(run.executable)).toBe(before)
    expect(child.exitCode).toBeNull()
    await page.screenshot({ path: path.join(artifactsDir, 'update-banner-bad-signature.png') })
  })
})
