import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { clickElement, invokeBridge, navigate, pageState, waitForElement, waitInPage } from '../support/desktop_page'
import { startDesktop, type Desktop } from '../support/desktop'
import { artifactsDir } from '../support/paths'
import { freePort, tempDir, waitFor } from '../support/process'
import { solidPng } from '../support/png'
import { toneWav } from '../support/wav'
import { realInput } from '../support/x11'

const windowTitle = 'vantix | samples library'

// A WAV with a RIFF INFO list, as other programs tag one: IBPM and IKEY are the library's tempo and key fields.
function taggedWav(fields: Record<string, string>): Buffer {
  const wav = toneWav(22050, 0.5)
  const entries = Object.entries(fields).map(([id, text]) => {
    const bytes = Buffer.concat([Buffer.from(text, 'utf8'), Buffer.alloc(1)])
    const header = Buffer.alloc(8)
    header.write(id, 0)
    header.writeUInt32LE(bytes.length, 4)
    return Buffer.concat([header, bytes, Buffer.alloc(bytes.length % 2)])
  })
  const body = Buffer.concat([Buffer.from('INFO'), ...entries])
  const list = Buffer.alloc(8)
  list.write('LIST', 0)
  list.writeUInt32LE(body.length, 4)
  const tagged = Buffer.concat([wav, list, body])
  tagged.writeUInt32LE(tagged.length - 8, 4)
  return tagged
}

const rowTitles = (desktop: Desktop) =>
  desktop.page.evaluate(() =>
    [...document.querySelectorAll('[data-library-row] [data-testid="library-title"]')].map((e) => e.textContent?.trim()),
  )

describe('the library of the download folder, with the service stopped', () => {
  let desktop: Desktop
  let folder: string
  const logs: string[] = []

  beforeAll(async () => {
    folder = tempDir('library')
    fs.mkdirSync(path.join(folder, 'Drum Kit'))
    fs.mkdirSync(path.join(folder, 'Pads'))
    fs.writeFileSync(
      path.join(folder, 'Drum Kit', 'kick.wav'),
      taggedWav({ INAM: 'Deep Kick', IART: 'Drum Kit', IBPM: '128', IKEY: 'Am' }),
    )
    fs.writeFileSync(path.join(folder, 'Drum Kit', 'snare.wav'), taggedWav({ INAM: 'Snare Crack', IBPM: '140' }))
    fs.writeFileSync(path.join(folder, 'Pads', 'warm pad.wav'), taggedWav({ IBPM: '90', IKEY: 'F#m', IGNR: 'Ambient' }))
    fs.writeFileSync(path.join(folder, 'Pads', 'broken.wav'), 'RIFF....WAVEjunk')
    fs.writeFileSync(path.join(folder, 'Drum Kit', 'Cover.png'), solidPng(64, 64, [192, 38, 211]))
    // Nothing listens on the API origin: the service is down.
    const closed = `http://127.0.0.1:${await freePort()}`
    desktop = await startDesktop({
      env: { VANTIX_API_ORIGIN: closed, VANTIX_WEB_ORIGIN: closed, VANTIX_TEST_DIALOG_FOLDER: folder },
    })
    desktop.page.on('console', (message) => logs.push(message.text()))
    await desktop.page.waitForLoadState('domcontentloaded')
  })
  afterAll(async () => {
    await desktop?.stop()
  })

  it('indexes the folder picked on the page and lists its samples', async () => {
    const { page } = desktop
    await navigate(page, '/library')
    await clickElement(page, '[data-testid="library-pick-folder"]')
    await waitInPage(page, 'three library rows', () => document.querySelectorAll('[data-library-row]').length === 3)
    expect(await rowTitles(desktop)).toEqual(['Deep Kick', 'Snare Crack', 'warm pad'])
    const kick = await page.evaluate(() => document.querySelector('[data-library-row]')!.textContent)
    expect(kick).toContain('Drum Kit')
    expect(kick).toContain('0:01')
    expect(kick).toContain('Am')
    expect(kick).toContain('128')
    expect(logs.some((l) => l.startsWith('[library] skipped') && l.includes('broken.wav'))).toBe(true)
    // The pack folder's cover shows on its rows, read from disk through the app scheme.
    await waitInPage(page, 'the cover of the first row to load', () => {
      const image = document.querySelector('[data-library-row] [data-testid="library-cover"] img') as HTMLImageElement | null
      return !!image?.complete && image.naturalWidth === 64
    })
    const covers = await page.evaluate(() =>
      [...document.querySelectorAll('[data-library-row] [data-testid="library-cover"]')].map((e) => !!e.querySelector('img')),
    )
    expect(covers).toEqual([true, true, false])
    fs.mkdirSync(artifactsDir, { recursive: true })
    await page.screenshot({ path: path.join(artifactsDir, 'library-desktop.png') })
  })

  it('searches by name, tempo and key', async () => {
    const { page } = desktop
    const cases: { what: string; set: Record<string, string>; titles: string[] }[] = [
      { what: 'a word of the title', set: { 'library-search': 'snare' }, titles: ['Snare Crack'] },
      { what: 'a genre', set: { 'library-search': 'ambient' }, titles: ['warm pad'] },
      { what: 'a tempo range', set: { 'library-search': '', 'library-bpm-min': '100', 'library-bpm-max': '130' }, titles: ['Deep Kick'] },
      { what: 'a key', set: { 'library-bpm-min': '', 'library-bpm-max': '', 'library-key': 'F#m' }, titles: ['warm pad'] },
      { what: 'nothing', set: { 'library-key': '' }, titles: ['Deep Kick', 'Snare Crack', 'warm pad'] },
    ]
    for (const c of cases) {
      await page.evaluate((fields) => {
        for (const [id, value] of Object.entries(fields)) {
          const input = document.querySelector(`[data-testid="${id}"]`) as HTMLInputElement | HTMLSelectElement
          input.value = value
          input.dispatchEvent(new Event(input.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }))
        }
      }, c.set)
      await waitInPage(
        page,
        `the rows found by ${c.what}`,
        (expected) =>
          [...document.querySelectorAll('[data-library-row] [data-testid="library-title"]')]
            .map((e) => e.textContent?.trim())
            .join('|') === expected,
        c.titles.join('|'),
      )
    }
  })

  it('plays a file from disk in the dock, through the app scheme', async () => {
    const { page } = desktop
    await clickElement(page, '[data-library-row] [data-testid="library-play"]')
    await waitInPage(
      page,
      'the first row to play in the dock',
      () =>
        document.querySelector('[data-library-row] [data-testid="library-play"]')?.getAttribute('aria-label') === 'Пауза' &&
        document.querySelector('[data-testid="dock-play"]')?.getAttribute('aria-label') === 'Пауза',
    )
    const dock = await page.evaluate(() => ({
      title: document.querySelector('[data-testid="dock-title"]')?.textContent?.trim(),
      favourite: !!document.querySelector('[data-testid="dock-favorite"]'),
      cover: (document.querySelector('[data-testid="dock-player"] img') as HTMLImageElement | null)?.src,
    }))
    // A file on disk has nothing to favourite or download; its pack cover shows as a catalogue pack's does.
    expect(dock).toEqual({ title: 'Deep Kick', favourite: false, cover: expect.stringContaining('Cover.png') })
    await page.screenshot({ path: path.join(artifactsDir, 'library-desktop-playing.png') })
    await clickElement(page, '[data-testid="dock-play"]')
    await waitInPage(
      page,
      'the dock to pause',
      () => document.querySelector('[data-library-row] [data-testid="library-play"]')?.getAttribute('aria-label') === 'Слушать',
    )
    // Outside the scope the scheme serves nothing, and the bridge refuses to search there.
    const outside = await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const request = new XMLHttpRequest()
          request.open('GET', `/library/file?path=${encodeURIComponent('/etc/hostname')}`)
          request.onload = () => resolve(request.status)
          request.onerror = () => resolve(-1)
          request.send()
        }),
    )
    expect(outside).toBe(-1)
    expect(await invokeBridge(page, 'library|search', { folder: '/etc' })).toEqual({
      error: 'library|search: path outside the file-system scope: /etc',
    })
  })

  it('drags a file out of its row', async () => {
    const { page } = desktop
    const box = await page.evaluate(() => {
      const { x, y, width, height } = document.querySelectorAll('[data-library-row]')[1]!.getBoundingClientRect()
      return { x, y, width, height }
    })
    const x = Math.round(box.x + box.width * 0.5)
    const y = Math.round(box.y + box.height / 2)
    realInput(windowTitle, [{ move: [x, y] }, { button: 'press' }, { move: [x + 4, y + 2] }, { move: [x + 20, y + 6] }])
    try {
      await waitFor(
        'the native drag call',
        async () => logs.find((l) => l.startsWith('[drag] Calling startDrag with:')),
        30_000,
        async () => `the page said:\n${logs.slice(-20).join('\n')}; ${await pageState(page)}`,
      )
      const outcome = await waitFor(
        'the native drag outcome',
        async () => {
          realInput(windowTitle, [{ key: 'Escape' }])
          return logs.find((l) => l.startsWith('[drag] startDrag completed successfully') || l.startsWith('[drag] startDrag failed:'))
        },
        30_000,
        () => `the page said:\n${logs.slice(-20).join('\n')}`,
      )
      expect(outcome).toBe('[drag] startDrag completed successfully')
    } finally {
      realInput(windowTitle, [{ button: 'release' }])
    }
    const [, dragged, icon] = /path: (.*), icon: (.*)}/.exec(logs.find((l) => l.startsWith('[drag] Calling startDrag with:'))!)!
    expect(dragged).toBe(path.join(fs.realpathSync(folder), 'Drum Kit', 'snare.wav'))
    // The pack folder's cover, drawn into the drag picture: a 128 × 160 PNG.
    expect(path.basename(icon.trim())).toMatch(/^library-[0-9a-f]+\.png$/)
    const picture = fs.readFileSync(icon.trim())
    expect([picture.readUInt32BE(16), picture.readUInt32BE(20)]).toEqual([128, 160])
    await waitForElement(page, '[data-library-row]')
  })
})
