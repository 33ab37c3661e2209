import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import http from 'node:http'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { startDesktop, type Desktop } from '../support/desktop'
import { pointedAt } from '../support/desktop_session'
import { invokeBridge, navigate, waitForElement, waitForPaint } from '../support/desktop_page'
import { artifactsDir } from '../support/paths'
import { freePort, tempDir, waitFor } from '../support/process'
import { startService, type Service } from '../support/service'
import { silentWav } from '../support/wav'
import { placeWindow, requestClose, screenshot, windowGeometry } from '../support/x11'

const windowTitle = 'vantix | samples library'
const pageTitle = 'VANTIX — библиотека сэмплов'
const operatorEmail = 'legal@vantix.example'

const invoke = invokeBridge

async function value(page: Page, name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const answer = await invoke(page, name, args)
  if ('error' in answer) throw new Error(`${name} failed: ${String(answer.error)}`)
  return answer.value
}

declare global {
  interface Window {
    __VANTIX_SHELL__?: { invoke(name: string, args: Record<string, unknown>): Promise<unknown> }
    __VANTIX_CONFIG__?: Record<string, unknown>
  }
}

describe('desktop shell', () => {
  let service: Service
  let files: http.Server
  let filesOrigin: string
  const wav = silentWav()

  beforeAll(async () => {
    service = await startService()
    const port = await freePort()
    files = http.createServer((request, response) => {
      if (request.url === '/kick.wav') response.writeHead(200, { 'Content-Type': 'audio/wav' }).end(wav)
      else response.writeHead(404).end()
    })
    await new Promise<void>((resolve) => files.listen(port, '127.0.0.1', resolve))
    filesOrigin = `http://127.0.0.1:${port}`
    fs.mkdirSync(artifactsDir, { recursive: true })
  })
  afterAll(async () => {
    await service?.stop()
    await new Promise((resolve) => files?.close(resolve))
  })

  async function launch(options: { home?: string; pickFolder?: string } = {}): Promise<Desktop> {
    const desktop = await startDesktop(
      pointedAt(service, {
        home: options.home,
        env: {
          VANTIX_OPERATOR_EMAIL: operatorEmail,
          // The sample files are served as the object storage would serve them.
          VANTIX_STORAGE_ORIGIN: filesOrigin,
          ...(options.pickFolder ? { VANTIX_TEST_DIALOG_FOLDER: options.pickFolder } : {}),
        },
      }),
    )
    await desktop.page.waitForLoadState('domcontentloaded')
    return desktop
  }

  it('shows the packed UI with the bridge and the configuration in place', async () => {
    const desktop = await launch()
    try {
      expect(await desktop.page.title()).toBe(pageTitle)
      expect(desktop.page.url()).toBe('vantix://localhost/')
      const injected = await desktop.page.evaluate(() => ({
        invoke: typeof window.__VANTIX_SHELL__?.invoke,
        config: window.__VANTIX_CONFIG__,
      }))
      expect(injected.invoke).toBe('function')
      expect(injected.config).toMatchObject({ apiOrigin: service.origin, webOrigin: service.origin, operatorEmail })
      expect(windowGeometry(windowTitle)).toMatchObject({ width: 1280, height: 800 })
      await waitForElement(desktop.page, '[data-testid="page-scroll"]')
      await waitForPaint(desktop.page)
      screenshot(path.join(artifactsDir, 'desktop-shell.png'))

      // The legal pages name the contact the host was given.
      await navigate(desktop.page, '/legal/privacy')
      await waitForElement(desktop.page, `article a[href="mailto:${operatorEmail}"]`)
    } finally {
      await desktop.stop()
    }
  })

  it('refuses window setters, the clipboard, the HTTP client and every path outside the scope', async () => {
    const desktop = await launch()
    try {
      const cache = (await value(desktop.page, 'path|resolve_directory', { directory: 'appCache' })) as string
      const elsewhere = path.join(desktop.home, 'elsewhere')
      const scope = 'path outside the file-system scope'
      const cases: [string, Record<string, unknown>, string][] = [
        ['window|set_size', { width: 10, height: 10 }, 'window|set_size: not allowed for the window "main"'],
        ['window|set_position', { x: 0, y: 0 }, 'window|set_position: not allowed for the window "main"'],
        ['window|hide', {}, 'window|hide: not allowed for the window "main"'],
        ['clipboard|read_text', {}, 'clipboard|read_text: not allowed for the window "main"'],
        ['clipboard|write_text', { text: 'x' }, 'clipboard|write_text: not allowed for the window "main"'],
        ['http|fetch', { url: service.origin }, 'http|fetch: not allowed for the window "main"'],
        ['fs|read_file', { path: '/etc/passwd' }, `fs|read_file: ${scope}: /etc/passwd`],
        ['fs|write_file', { path: `${elsewhere}.txt`, data: 'aGk=' }, `fs|write_file: ${scope}: ${elsewhere}.txt`],
        ['fs|mkdir', { path: `${cache}/../escape` }, `fs|mkdir: ${scope}: ${cache}/../escape`],
        [
          'fs|write_file',
          { path: path.join(desktop.home, '.config/vantix/download_folder.json'), data: 'e30=' },
          `fs|write_file: ${scope}: ${path.join(desktop.home, '.config/vantix/download_folder.json')}`,
        ],
        ['opener|open', { path: 'file:///etc/passwd' }, 'opener|open: only http, https and mailto addresses are opened: file:///etc/passwd'],
        [
          'download_file',
          { url: `${filesOrigin}/kick.wav`, filename: 'kick.wav', destFolder: elsewhere },
          `download_file: destFolder refused: ${scope}: ${elsewhere}`,
        ],
      ]
      for (const [name, args, error] of cases) expect(await invoke(desktop.page, name, args), name).toEqual({ error })
      expect(fs.existsSync(`${elsewhere}.txt`)).toBe(false)
      expect(fs.existsSync(elsewhere)).toBe(false)

      // The app's own cache folder is in the scope (drag icons live there).
      await value(desktop.page, 'fs|mkdir', { path: cache, recursive: true })
      await value(desktop.page, 'fs|write_file', { path: `${cache}/icon.png`, data: 'aGk=' })
      expect(fs.readFileSync(`${cache}/icon.png`, 'utf8')).toBe('hi')
    } finally {
      await desktop.stop()
    }
  })

  it('saves a downloaded sample into the picked folder and tags it', async () => {
    const home = tempDir('home')
    const picked = path.join(home, 'Сэмплы')
    const desktop = await launch({ home, pickFolder: picked })
    try {
      expect(await value(desktop.page, 'dialog|open', { directory: true, multiple: false })).toBe(picked)
      const pack = path.join(picked, 'Pack')
      await value(desktop.page, 'fs|mkdir', { path: pack, recursive: true })
      const saved = await value(desktop.page, 'download_file', {
        url: `${filesOrigin}/kick.wav`,
        filename: ' kick: 808?.wav ',
        destFolder: pack,
      })
      expect(saved).toBe(path.join(pack, 'kick_ 808_.wav'))
      expect(
        await value(desktop.page, 'write_audio_metadata', {
          filePath: saved,
          title: 'Kick 808',
          artist: 'Pack',
          sampleId: 'sample-1',
        }),
      ).toBeNull()
      const tagged = fs.readFileSync(saved as string)
      expect(tagged.subarray(0, 4).toString()).toBe('RIFF')
      expect(tagged.includes(Buffer.from('Kick 808'))).toBe(true)
      expect(tagged.length).toBeGreaterThan(wav.length)
    } finally {
      await desktop.stop()
    }
  })

  it('saves the geometry and removes the temporary samples folder on close; the next start restores both', async () => {
    const home = tempDir('home')
    const picked = path.join(home, 'Downloads-VANTIX')
    const first = await launch({ home, pickFolder: picked })
    const samples = path.join(first.env.TMPDIR!, 'vantix_samples')
    try {
      await value(first.page, 'dialog|open', { directory: true })
      fs.mkdirSync(samples, { recursive: true })
      fs.writeFileSync(path.join(samples, 'kick.wav'), wav)
      placeWindow(windowTitle, 120, 64, 900, 700)
      let size: unknown
      await waitFor(
        'the window to take its new place',
        async () => {
          size = await first.page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }))
          return (size as { width: number }).width === 900 ? true : undefined
        },
        30_000,
        () => `its size is ${JSON.stringify(size)}`,
      )
      requestClose(windowTitle)
      await waitFor('the app to end', async () => (first.child.exitCode !== null ? true : undefined), 30_000, () =>
        `it still runs; it said:\n${first.output().slice(-3000)}`,
      )
      expect(first.child.exitCode).toBe(0)
    } finally {
      await first.stop()
    }
    const state = fs.readFileSync(path.join(home, '.config/vantix/window_state.json'), 'utf8')
    expect(JSON.parse(state)).toEqual({ x: 120, y: 64, width: 900, height: 700, maximized: false })
    expect(fs.existsSync(samples)).toBe(false)

    const second = await launch({ home })
    try {
      expect(windowGeometry(windowTitle)).toEqual({ x: 120, y: 64, width: 900, height: 700 })
      // The folder picked in the first run is still in the scope.
      await value(second.page, 'fs|mkdir', { path: path.join(picked, 'Pack'), recursive: true })
      expect(fs.existsSync(path.join(picked, 'Pack'))).toBe(true)
    } finally {
      await second.stop()
    }
  })
})
