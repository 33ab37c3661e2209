import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import crypto from 'node:crypto'
import fs from 'node:fs'
import path from 'node:path'
import { appAsVersion, copyApp, processesOf } from '../support/app_copy'
import { attachWindow, startDesktop, type Desktop } from '../support/desktop'
import { minisignKey } from '../support/minisign'
import { artifactsDir } from '../support/paths'
import { tempDir, waitFor } from '../support/process'
import { startService, type Service } from '../support/service'

// On Linux an update package is the new executable itself: the updater checks its
// minisign signature and puts it in place of the running executable in one rename.
const NEW_VERSION = '0.2.0'
const NOTES = 'Быстрее поиск и новые паки'

const digest = (bytes: Buffer) => crypto.createHash('sha256').update(bytes).digest('hex')
const sha256 = (file: string) => digest(fs.readFileSync(file))

interface Run {
  service: Service
  desktop: Desktop
  executable: string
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
    // The restarted app is not in the test's process group.
    for (const pid of processesOf(run.executable)) process.kill(pid, 'SIGKILL')
    await run.service.stop()
    run = undefined
  })

  // Offers the new version, signed with `signature`, to a copy of the app.
  async function offer(signature: string): Promise<Run> {
    const dir = tempDir('update')
    const pkg = path.join(dir, `vantix-${NEW_VERSION}`)
    fs.writeFileSync(pkg, newApp)
    fs.writeFileSync(`${pkg}.sig`, signature)
    const service = await startService({
      args: ['--update-package', pkg, '--update-version', NEW_VERSION, '--update-notes', NOTES],
    })
    const executable = copyApp(tempDir('app'))
    const desktop = await startDesktop({
      executable,
      env: { VANTIX_API_ORIGIN: service.origin, VANTIX_UPDATER_PUBKEY: Buffer.from(key.publicKey).toString('base64') },
    })
    return { service, desktop, executable }
  }

  it('shows the new version and restarts into it after "Обновить"', async () => {
    run = await offer(key.sign(newApp))
    const { page, endpoint } = run.desktop
    const banner = page.getByTestId('update-banner')
    await banner.waitFor()
    expect(await banner.getByTestId('update-version').textContent()).toBe(NEW_VERSION)
    expect(await banner.getByTestId('update-notes').textContent()).toBe(NOTES)
    await page.waitForTimeout(400) // the banner's entrance
    await page.screenshot({ path: path.join(artifactsDir, 'update-banner.png') })

    await banner.getByRole('button', { name: 'Обновить' }).click()
    await waitFor('the package in place', async () => (sha256(run!.executable) === digest(newApp) ? true : undefined), 60_000)
    const version = await waitFor(
      'the restarted app',
      async () => {
        const { browser, page: restarted } = await attachWindow(endpoint)
        try {
          await restarted.waitForFunction(() => '__VANTIX_SHELL__' in window)
          return await restarted.evaluate(() =>
            (window as unknown as { __VANTIX_SHELL__: { invoke: (n: string, a: object) => Promise<string> } })
              .__VANTIX_SHELL__.invoke('app|version', {}),
          )
        } finally {
          await browser.close()
        }
      },
      60_000,
    )
    expect(version).toBe(NEW_VERSION)
    expect(processesOf(run.executable)).toHaveLength(1)
  })

  it('refuses a package whose signature does not match, in red, and keeps the app', async () => {
    run = await offer(key.sign(Buffer.concat([newApp, Buffer.from('tampered')])))
    const before = sha256(run.executable)
    const { page } = run.desktop
    const banner = page.getByTestId('update-banner')
    await banner.waitFor()
    await banner.getByRole('button', { name: 'Обновить' }).click()

    const error = banner.getByTestId('update-error')
    await error.waitFor({ timeout: 60_000 })
    expect(await error.textContent()).toContain('signature verification failed: the signature does not match the file')
    const color = await error.evaluate((el) => getComputedStyle(el).color)
    const [r, g, b] = color.match(/\d+/g)!.map(Number)
    expect(r).toBeGreaterThan(180)
    expect(g + b).toBeLessThan(r)
    expect(await page.getByTestId('update-installing').count()).toBe(0)
    expect(sha256(run.executable)).toBe(before)
    await page.screenshot({ path: path.join(artifactsDir, 'update-banner-bad-signature.png') })
  })
})
