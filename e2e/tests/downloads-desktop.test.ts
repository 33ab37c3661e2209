import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import type { Page } from 'playwright-core'
import { addBigPack, type BigPack } from '../support/big_pack'
import { clickElement, fillElement, navigate, pageState, signInThroughPage, waitForElement, waitInPage } from '../support/desktop_page'
import { startDesktop, type Desktop } from '../support/desktop'
import { pointedAt } from '../support/desktop_session'
import { startDropTarget, type DropTarget } from '../support/drop_target'
import { artifactsDir, binDir, repoRoot } from '../support/paths'
import { tempDir, waitFor } from '../support/process'
import { startService, type Service } from '../support/service'
import { realInput, windowGeometry } from '../support/x11'

const windowTitle = 'vantix | samples library'

interface QueueItem {
  sampleId: string
  packId: string
  packTitle: string
  title: string
  filename: string
  status: string
  error?: string
  savedPath?: string
}

const readQueue = (page: Page): Promise<QueueItem[]> =>
  page.evaluate(() => JSON.parse(localStorage.getItem('vantix_download_queue') ?? '[]'))

function readTags(file: string): string[] {
  return execFileSync(path.join(binDir, 'vantix-read-tags'), [file], { encoding: 'utf8' }).split('\n').slice(0, 3)
}

// Another program's reading of the tags, Python's mutagen (Debian's python3-mutagen, which bootstrap installs).
function readTagsWithMutagen(file: string): Record<string, string | null> {
  const script = path.join(repoRoot, 'tests', 'tag_reader', 'mutagen_tags.py')
  return JSON.parse(execFileSync('/usr/bin/python3', [script, file], { encoding: 'utf8' }))
}

interface CatalogueSample {
  id: string
  bpm?: number | null
  key?: string | null
  tags?: { name: string; category: string }[]
  sample_pack?: { title: string } | null
  stream_url?: string | null
}

function queueSummary(items: QueueItem[]): string {
  const counts = new Map<string, number>()
  for (const item of items) counts.set(item.status, (counts.get(item.status) ?? 0) + 1)
  return `${items.length} items, ${[...counts].map(([status, n]) => `${n} ${status}`).join(', ')}`
}

function findFile(root: string, name: string): string | undefined {
  for (const entry of fs.readdirSync(root, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name === name) return path.join(entry.parentPath, entry.name)
  }
  return undefined
}

describe('downloads in the desktop app', () => {
  let service: Service
  let desktop: Desktop
  let folder: string
  let bigPack: BigPack
  const logs: string[] = []

  async function launch(home?: string): Promise<Desktop> {
    const app = await startDesktop(pointedAt(service, { home, env: { VANTIX_TEST_DIALOG_FOLDER: folder } }))
    app.page.on('console', (message) => logs.push(message.text()))
    await app.page.waitForLoadState('domcontentloaded')
    return app
  }

  async function packByTitle(title: string): Promise<{ id: string; title: string }> {
    const answer = await (await fetch(`${service.origin}/api/v1/sample-packs?limit=50`)).json()
    return (answer.items as { id: string; title: string }[]).find((pack) => pack.title === title)!
  }

  beforeAll(async () => {
    service = await startService()
    bigPack = addBigPack(service)
    folder = tempDir('downloads')
    fs.mkdirSync(artifactsDir, { recursive: true })
    desktop = await launch()
    await signInThroughPage(desktop.page)
  })
  afterAll(async () => {
    await desktop?.stop()
    await service?.stop()
  })

  it('asks for a folder on the first download and saves the tagged file into its pack folder', async () => {
    const { page } = desktop
    const pack = await packByTitle('Midnight Trap Drums')
    await navigate(page, `/sample-pack/${pack.id}`)
    await clickElement(page, '[data-testid="download-button"]')
    await waitForElement(page, '[title="Показать в папке"]', 60_000)

    expect(await page.evaluate(() => localStorage.getItem('vantix_download_folder'))).toBe(folder)
    // The stored copy follows the queue within a quarter of a second.
    const item = await waitFor('the stored queue to hold the finished item', async () => {
      const [first] = await readQueue(page)
      return first?.status === 'done' ? first : undefined
    })
    expect(item).toMatchObject({ status: 'done', packId: pack.id, packTitle: pack.title })
    expect(item.savedPath).toBe(path.join(folder, pack.title, item.filename))
    expect(fs.statSync(item.savedPath!).size).toBeGreaterThan(44)

    const readme = fs.readFileSync(path.join(folder, pack.title, 'readme.txt'), 'utf8')
    const today = new Date().toISOString().slice(0, 10)
    expect(readme).toBe(`Сэмплы скачаны с VANTIX — ${service.origin}\nПак: ${pack.title}\nДата: ${today}\n`)
    expect(readTags(item.savedPath!)).toEqual([item.title, pack.title, `Downloaded from ${service.origin}/sample/${item.sampleId}`])

    await page.screenshot({ path: path.join(artifactsDir, 'downloads-desktop-row.png') })
  })

  it('drags a downloaded sample out onto another program, which gets its file as a URI', async () => {
    const { page } = desktop
    const [item] = await readQueue(page)
    const savedBytes = fs.readFileSync(item.savedPath!)
    const box = await page.evaluate(() => {
      const row = document.querySelector('[title="Показать в папке"]')!.closest('[data-asset-item]')!
      const { x, y, width, height } = row.getBoundingClientRect()
      return { x, y, width, height }
    })
    const x = Math.round(box.x + box.width * 0.3)
    const y = Math.round(box.y + box.height / 2)
    // Another program's window over the app's top right corner, clear of the row.
    const app = windowGeometry(windowTitle)
    let target: DropTarget | undefined
    let held = false
    try {
      target = await startDropTarget(app.x + app.width - 200, app.y + 20, 180, 140)
      const over = { x: target.x - app.x + 90, y: target.y - app.y + 70 }
      // The button stays held until the drop, as a user's hand would.
      realInput(windowTitle, [{ move: [x, y] }, { button: 'press' }, { move: [x + 4, y + 2] }, { move: [x + 20, y + 6] }])
      held = true
      await waitFor(
        'the native drag call',
        async () => (logs.some((l) => l.startsWith('[drag] Calling startDrag with:')) ? true : undefined),
        30_000,
        () => `the page said:\n${logs.slice(-20).join('\n')}`,
      )
      // Until the system drag runs, the pointer's moves reach only the page.
      let step = 0
      const offered = await waitFor(
        'the drag to reach the other program',
        async () => {
          realInput(windowTitle, [{ move: [over.x + (step++ % 2) * 6, over.y] }])
          return target!.offered()
        },
        30_000,
        () => `the drop target said:\n${target!.output()}\nthe page said:\n${logs.slice(-20).join('\n')}`,
      )
      expect(offered).toContain('text/uri-list')
      await page.screenshot({ path: path.join(artifactsDir, 'downloads-drag.png') })
      realInput(windowTitle, [{ button: 'release' }])
      held = false
      const uriList = await waitFor('the drop', async () => target!.dropped(), 30_000, () => target!.output())
      const outcome = await waitFor('the native drag outcome', async () =>
        logs.find((l) => l.startsWith('[drag] startDrag completed successfully') || l.startsWith('[drag] startDrag failed:')),
      )
      expect(outcome).toBe('[drag] startDrag completed successfully')

      // One file URI, naming the saved file, whose bytes keep the tags.
      const uris = uriList.split(/\r?\n/).filter((line) => line && !line.startsWith('#'))
      expect(uris).toHaveLength(1)
      expect(uris[0]).toMatch(/^file:\/\//)
      const dropped = fileURLToPath(uris[0]!)
      expect(dropped).toBe(item.savedPath)
      expect(fs.readFileSync(dropped).equals(savedBytes)).toBe(true)
      expect(readTags(dropped)).toEqual([item.title, item.packTitle, `Downloaded from ${service.origin}/sample/${item.sampleId}`])
    } finally {
      if (held) realInput(windowTitle, [{ button: 'release' }])
      await target?.stop()
    }
    const icon = findFile(desktop.home, `${item.packId}.png`)
    expect(icon).toBeDefined()
    const png = fs.readFileSync(icon!)
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([128, 160])
    expect(findFile(desktop.home, `cover_${item.packId}.png`)).toBeDefined()
  })

  it('with the extra tags switch on, writes tempo, key and genre that another reader and the library read', async () => {
    const { page } = desktop
    const genreOf = (s: CatalogueSample) => s.tags?.find((tag) => tag.category === 'genre')?.name
    // The file's big pack comes first in the listing, so look through the pages.
    let sample: CatalogueSample | undefined
    for (let listPage = 1; !sample; listPage++) {
      const answer = await (await fetch(`${service.origin}/api/v1/samples?limit=100&page=${listPage}`)).json()
      if (!answer.items.length) break
      sample = (answer.items as CatalogueSample[]).find(
        (s) => s.bpm && s.key && genreOf(s) && s.stream_url && s.sample_pack?.title !== 'Midnight Trap Drums',
      )
    }
    if (!sample) throw new Error('no open catalogue sample with tempo, key and genre')

    await navigate(page, '/downloads')
    await clickElement(page, '[data-testid="extra-tags"]')
    await waitInPage(page, 'the switch to be kept', () => localStorage.getItem('vantix_write_extra_tags') === 'true')
    await navigate(page, `/sample/${sample.id}`)
    await clickElement(page, '[data-testid="download-button"]')
    const item = await waitFor(
      'the downloaded file of the sample',
      async () => (await readQueue(page)).find((i) => i.sampleId === sample.id && i.status === 'done'),
      60_000,
    )
    const bpm = String(Math.round(sample.bpm!))
    expect(readTagsWithMutagen(item.savedPath!)).toEqual({
      title: item.title,
      artist: item.packTitle,
      bpm,
      key: sample.key,
      genre: genreOf(sample),
    })

    // The library finds the new download by its tempo.
    await navigate(page, '/library')
    for (const id of ['library-bpm-min', 'library-bpm-max']) await fillElement(page, `[data-testid="${id}"]`, bpm)
    await waitInPage(
      page,
      'the download among the rows of its tempo',
      (title) => [...document.querySelectorAll('[data-library-row]')].some((row) => row.textContent?.includes(title)),
      item.title,
    )
    await page.screenshot({ path: path.join(artifactsDir, 'library-extra-tags.png') })
  })

  it('downloads a whole pack of 120 samples, and a restart finishes the interrupted queue', async () => {
    await navigate(desktop.page, `/sample-pack/${bigPack.id}`)
    // The page of the pack before may still be leaving.
    await waitInPage(
      desktop.page,
      `the page of ${bigPack.title} alone`,
      (title) =>
        document.querySelectorAll('[data-testid="pack-download"]').length === 1 &&
        [...document.querySelectorAll('h1')].some((h) => h.textContent?.includes(title)),
      bigPack.title,
    )
    await clickElement(desktop.page, '[data-testid="pack-download"]')
    const packItems = async (page: Page) => (await readQueue(page)).filter((i) => i.packId === bigPack.id)
    let items: QueueItem[] = []
    const seen = () => {
      const { exitCode, signalCode } = desktop.child
      const app = exitCode === null && signalCode === null ? 'running' : `ended (${signalCode ?? exitCode})`
      return `queue: ${queueSummary(items)}\npage:\n${logs.slice(-20).join('\n')}\napp ${app}:\n${desktop.output().slice(-3000)}`
    }
    await waitFor(
      'the first files of the pack',
      async () => ((items = await packItems(desktop.page)).some((i) => i.status === 'done') ? true : undefined),
      30_000,
      seen,
    )
    await desktop.stop()
    const packFolder = path.join(folder, bigPack.title)
    const savedBeforeRestart = fs.readdirSync(packFolder).length - 1

    desktop = await launch(desktop.home)
    // Ends early on a failed item; a timeout tells what the queue and the app were doing.
    items = []
    const settled = (held: QueueItem[]) =>
      held.some((i) => i.status === 'error') || (held.length === 120 && held.every((i) => i.status === 'done'))
    await waitFor('the rest of the pack after the restart', async () => settled((items = await packItems(desktop.page))) || undefined, 180_000, seen)
    expect(items.filter((i) => i.status === 'error').map((i) => i.error)).toEqual([])
    expect(savedBeforeRestart).toBeLessThan(120)
    expect(items.map((i) => i.title).sort()).toEqual(bigPack.sampleTitles)
    const files = fs.readdirSync(packFolder).sort()
    expect(files).toHaveLength(121)
    expect(files).toContain('readme.txt')
    for (const i of items) expect(fs.existsSync(i.savedPath!)).toBe(true)

    const { page } = desktop
    await navigate(page, `/sample-pack/${bigPack.id}`)
    let label: string | undefined
    await waitFor(
      'the pack button to say "Загружено"',
      async () => {
        label = await page.evaluate(() => document.querySelector('[data-testid="pack-download"]')?.textContent ?? undefined)
        return label?.includes('Загружено') || undefined
      },
      30_000,
      async () => (label === undefined ? `no pack button; ${await pageState(page)}` : `the button says "${label.trim()}"`),
    )
    expect(await page.evaluate(() => document.querySelector<HTMLButtonElement>('[data-testid="pack-download"]')!.disabled)).toBe(true)

    await navigate(page, '/downloads')
    await waitForElement(page, '[data-testid="download-item"]')
    const row = await page.evaluate(() => {
      const { x, y, width, height } = document.querySelector('[data-testid="download-item"]')!.getBoundingClientRect()
      return { x: x + width / 2, y: y + height / 2 }
    })
    // The row's actions show under the pointer.
    await page.mouse.move(row.x, row.y)
    await page.screenshot({ path: path.join(artifactsDir, 'downloads-page.png') })
    // The list is virtual: a pack of 120 does not put 120 rows in the page.
    const rendered = await page.evaluate(() => document.querySelectorAll('[data-testid="download-item"]').length)
    expect(rendered).toBeGreaterThan(0)
    expect(rendered).toBeLessThan(120)
  }, 300_000)
})
