import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import http from 'node:http'
import path from 'node:path'
import { invokeBridge } from '../support/desktop_page'
import { useServiceAndDesktop } from '../support/desktop_session'
import { freePort, tempDir, waitFor } from '../support/process'

type Attack = [what: string, name: string, args: Record<string, unknown>, error: string]

declare global {
  interface Window {
    __VANTIX_SHELL__?: { invoke(name: string, args: Record<string, unknown>): Promise<unknown> }
    ym?: ((...args: unknown[]) => void) & { a?: unknown[][] }
  }
}

// A script in the page, standing in for an outside script loaded beside the UI: it runs in the
// UI's own world and reaches the bridge as the UI does.
const pageScript = invokeBridge

const refused = (name: string) => `${name}: not allowed for the window "main"`
const outside = 'path outside the file-system scope'
const COUNTER = '987654'

describe('a script in the desktop page', () => {
  let home: string
  let picked: string
  let kept: string
  let opened: string
  // A local web service the page must not read, and what reached it.
  let local: http.Server
  let localOrigin: string
  const localRequests: string[] = []

  const session = useServiceAndDesktop({
    prepare: async () => {
      local = http.createServer((request, response) => {
        localRequests.push(request.url ?? '')
        response.writeHead(200, { 'Content-Type': 'text/plain' }).end('secret')
      })
      const port = await freePort()
      await new Promise<void>((resolve) => local.listen(port, '127.0.0.1', resolve))
      localOrigin = `http://127.0.0.1:${port}`

      home = tempDir('home')
      picked = path.join(home, 'Сэмплы')
      fs.mkdirSync(path.join(picked, 'Pack'), { recursive: true })
      kept = path.join(picked, 'Pack', 'kick.wav')
      fs.writeFileSync(kept, 'RIFF')
      fs.mkdirSync(path.join(home, '.ssh'))
      fs.writeFileSync(path.join(home, '.ssh', 'id_rsa'), 'key')
      // The system's opener records what it was asked to open.
      const bin = path.join(home, 'bin')
      opened = path.join(home, 'opened.txt')
      fs.mkdirSync(bin)
      fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 })
      return {
        home,
        env: { VANTIX_TEST_DIALOG_FOLDER: picked, VANTIX_ANALYTICS_COUNTER_ID: COUNTER, PATH: `${bin}:${process.env.PATH}` },
      }
    },
  })
  beforeAll(async () => {
    // The user picks the download folder through the UI's own picker.
    expect(await pageScript(session.desktop.page, 'dialog|open', { directory: true, multiple: false })).toEqual({ value: picked })
  })
  afterAll(async () => new Promise((resolve) => local?.close(resolve)))

  it("is refused every call beyond the UI's needs, and the user's files stay as they were", async () => {
    const sshKey = path.join(home, '.ssh', 'id_rsa')
    const attacks: Attack[] = [
      [
        'wipes the download folder',
        'fs|remove',
        { path: picked, recursive: true },
        `fs|remove: a folder of the file-system scope itself is never removed: ${picked}`,
      ],
      ['wipes a pack folder', 'fs|remove', { path: `${picked}/Pack`, recursive: true }, 'fs|remove: recursive removal is not allowed'],
      [
        'removes the download folder itself',
        'fs|remove',
        { path: `${picked}/Pack/..` },
        `fs|remove: a folder of the file-system scope itself is never removed: ${picked}/Pack/..`,
      ],
      [
        'grants itself a folder through a dialog it titles',
        'dialog|open',
        { directory: true, title: 'Разрешите доступ' },
        'dialog|open: the folder picker takes no "title"',
      ],
      ['picks files to read', 'dialog|open', { directory: false }, 'dialog|open: only one folder is picked here'],
      ['asks for a save path', 'dialog|save', {}, refused('dialog|save')],
      ['reads text back', 'fs|read_text_file', { path: kept }, refused('fs|read_text_file')],
      ['lists folders', 'fs|read_dir', { path: picked }, refused('fs|read_dir')],
      ['fetches through the shell', 'http|fetch', { url: localOrigin }, refused('http|fetch')],
      ['moves the window', 'window|set_position', { x: 0, y: 0 }, refused('window|set_position')],
      ['reads the clipboard', 'clipboard|read_text', {}, refused('clipboard|read_text')],
      ['ends the app', 'process|exit', { code: 0 }, refused('process|exit')],
      ['reads the version', 'app|version', {}, refused('app|version')],
      [
        'reads a local web service through the temporary folder',
        'download_to_temp',
        { url: `${localOrigin}/admin`, filename: 'page.wav', sampleId: '1' },
        `fetch failed: not an address of the service: ${localOrigin}`,
      ],
      [
        'saves a local web page into the download folder',
        'download_file',
        { url: `${localOrigin}/admin`, filename: 'page.wav', destFolder: picked },
        `fetch failed: not an address of the service: ${localOrigin}`,
      ],
      [
        'plants a login script in the Downloads folder',
        'download_file',
        { url: `${session.service.origin}/api/v1/samples`, filename: '.profile', destFolder: null },
        'download_file: filename refused: a hidden file in the Downloads folder',
      ],
      [
        'plants a program in the Downloads folder',
        'download_file',
        { url: `${session.service.origin}/api/v1/samples`, filename: 'run.sh' },
        'download_file: filename refused: not an audio file name for the Downloads folder: run.sh',
      ],
      [
        'writes a name no file system takes',
        'download_file',
        { url: `${session.service.origin}/api/v1/samples`, filename: `${'k'.repeat(300)}.wav`, destFolder: picked },
        'download_file: filename refused: longer than 255 bytes',
      ],
      ['reveals a key', 'reveal_in_folder', { path: sshKey }, `reveal_in_folder: path refused: ${outside}: ${sshKey}`],
      ['drags a key out', 'drag|start_drag', { items: [sshKey], icon: null }, `drag|start_drag: ${outside}: ${sshKey}`],
    ]
    for (const [what, name, args, error] of attacks) expect(await pageScript(session.desktop.page, name, args), what).toEqual({ error })
    expect(fs.readFileSync(kept, 'utf8')).toBe('RIFF')
    expect(fs.existsSync(path.join(home, 'Downloads', '.profile'))).toBe(false)
    expect(fs.existsSync(path.join(home, 'Downloads', 'run.sh'))).toBe(false)
    expect(localRequests).toEqual([])
  })

  it('cannot lead the window away; a link the user follows opens in the system browser', async () => {
    const { page } = session.desktop
    await page.evaluate((to) => {
      const link = Object.assign(document.createElement('a'), { href: `${to}/clicked`, textContent: 'site' })
      document.body.appendChild(link)
      link.click()
    }, localOrigin)
    const asked = await waitFor('the system browser to be asked', async () =>
      fs.existsSync(opened) ? fs.readFileSync(opened, 'utf8') : undefined,
    )
    expect(asked).toBe(`${localOrigin}/clicked\n`)
    expect(page.url()).toMatch(/^vantix:\/\/localhost\//)
    expect(await page.evaluate(() => typeof window.__VANTIX_SHELL__?.invoke)).toBe('function')
    expect(localRequests).toEqual([])
  })

  it('runs no outside script in the page; the counter runs in its own frame and gets the goals', async () => {
    const { page } = session.desktop
    const blocked = await page.evaluate(
      (src) =>
        new Promise<string>((resolve) => {
          document.addEventListener('securitypolicyviolation', (event) => resolve(event.blockedURI), { once: true })
          document.head.appendChild(Object.assign(document.createElement('script'), { src }))
        }),
      `${localOrigin}/counter.js`,
    )
    expect(blocked).toBe(`${localOrigin}/counter.js`)

    const frame = await waitFor('the analytics frame', async () =>
      page.frames().find((f) => f.url().startsWith('vantix://analytics/analytics-frame.html?')),
    )
    const queued = () => frame.evaluate(() => (window.ym?.a ?? []).map((call) => [...call].slice(0, 3)))
    await waitFor('the counter to start in the frame', async () => ((await queued()).length > 0 ? true : undefined))
    expect((await queued())[0]).toEqual([Number(COUNTER), 'init', expect.objectContaining({ url: expect.stringMatching(/^vantix:\/\/localhost\//) })])
    // Nothing of the app within its reach.
    expect(await frame.evaluate(() => [typeof (window as { qt?: unknown }).qt, typeof window.__VANTIX_SHELL__])).toEqual([
      'undefined',
      'undefined',
    ])
    expect(await frame.evaluate(() => {
      try {
        return window.parent.document ? 'reached' : 'none'
      } catch {
        return 'blocked'
      }
    })).toBe('blocked')

    await page.evaluate((id) => window.ym!(Number(id), 'reachGoal', 'spring_visit'), COUNTER)
    await waitFor(
      'the goal to reach the counter',
      async () => ((await queued()).some((call) => call[1] === 'reachGoal' && call[2] === 'spring_visit') ? true : undefined),
      30_000,
      async () => `the counter has ${JSON.stringify(await queued())}`,
    )
  })
})
