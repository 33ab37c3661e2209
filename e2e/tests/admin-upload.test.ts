import { describe, expect, it } from 'vitest'
import path from 'node:path'
import type { Page, Request, Route } from 'playwright-core'
import { useAdminPage } from '../support/admin_session'
import { adminToast } from '../support/admin_toasts'
import { artifactsDir } from '../support/paths'
import { testTimeout } from '../support/sign_in'
import { toneWav } from '../support/wav'

interface Pack {
  id: string
  title: string
  moderation_status: string
  samples?: { id: string; title: string; sample_type: string }[]
}

const UPLOADS_AT_ONCE = 4
const FILES = 10

/**
 * Holds the storage uploads until `UPLOADS_AT_ONCE` of them wait, then lets every upload through, noting the most
 * that were ever in flight together.
 */
function holdStorageUploads(page: Page) {
  const held: (() => void)[] = []
  let holding = true
  let inFlight = 0
  let most = 0
  let fullWave: () => void
  const waveHeld = new Promise<void>((resolve) => (fullWave = resolve))
  const isUpload = (request: Request) => request.method() === 'PUT' && new URL(request.url()).pathname.startsWith('/storage/')
  const settled = (request: Request) => {
    if (isUpload(request)) inFlight--
  }
  page.on('requestfinished', settled)
  page.on('requestfailed', settled)
  const handle = async (route: Route) => {
    if (!isUpload(route.request())) return route.continue()
    most = Math.max(most, ++inFlight)
    if (holding) {
      await new Promise<void>((release) => {
        held.push(release)
        if (held.length === UPLOADS_AT_ONCE) fullWave()
      })
    }
    await route.continue()
  }
  return {
    start: () => page.route('**/storage/**', handle),
    waveHeld,
    releaseAll: () => {
      holding = false
      held.splice(0).forEach((release) => release())
    },
    most: () => most,
  }
}

describe('administrators: pack upload wizard', () => {
  const session = useAdminPage()
  const { web } = session

  const get = async <T>(route: string): Promise<T> => {
    const res = await fetch(`${web.service.origin}${route}`, { headers: { Authorization: `Bearer ${session.admin.access_token}` } })
    if (!res.ok) throw new Error(`GET ${route}: ${res.status}`)
    return (await res.json()) as T
  }
  const shoot = (name: string) => session.page.screenshot({ path: path.join(artifactsDir, `${name}.png`), fullPage: true })

  it(
    'uploads ten files four at a time and publishes the pack',
    async () => {
      const title = `E2E Admin Pack ${Date.now()}`
      await session.page.goto(`${web.service.origin}/admin`)
      await session.page.waitForURL(`${web.service.origin}/admin/upload`)

      // A blank title is refused before anything reaches the server.
      await session.page.getByTestId('wizard-create').click()
      await adminToast(session.page, 'Укажите название пака').waitFor()
      await session.page.getByTestId('wizard-title').fill(title)
      await shoot('admin-upload-step1')
      await session.page.getByTestId('wizard-create').click()

      const uploads = holdStorageUploads(session.page)
      await uploads.start()
      const files = Array.from({ length: FILES }, (_, i) => ({
        name: `Dark Loop ${String(i + 1).padStart(2, '0')}.wav`,
        mimeType: 'audio/wav',
        buffer: toneWav(44_100, 0.25 + i * 0.01),
      }))
      await session.page.getByTestId('files-input').setInputFiles(files)
      await session.page.getByTestId('upload-entry').nth(FILES - 1).waitFor()
      expect(await session.page.getByTestId('upload-header').innerText()).toBe('10 файлов')
      await session.page.getByTestId('upload-start').click()

      // With four storage uploads held, the other six entries cannot have started.
      await uploads.waveHeld
      const statuses = await session.page.getByTestId('upload-entry').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-status')))
      expect(statuses.filter((s) => s === 'uploading')).toHaveLength(UPLOADS_AT_ONCE)
      expect(statuses.filter((s) => s === 'queued')).toHaveLength(FILES - UPLOADS_AT_ONCE)
      await shoot('admin-upload-step2-running')
      uploads.releaseAll()

      await session.page.getByTestId('files-continue').waitFor()
      expect(uploads.most()).toBe(UPLOADS_AT_ONCE)
      expect(await session.page.getByTestId('upload-header').innerText()).toBe('10 файлов — загружено 10')
      expect(await session.page.getByTestId('upload-percent').innerText()).toBe('100%')
      await session.page.getByTestId('files-continue').click()

      await session.page.locator('[data-asset-item]').nth(FILES - 1).waitFor()
      await shoot('admin-upload-step3')
      await session.page.getByTestId('pack-publish').click()
      await session.page.getByTestId('pack-published').waitFor()
      await adminToast(session.page, 'Пак опубликован').waitFor()
      expect(await session.page.getByTestId('pack-publish').count()).toBe(0)

      const found = await get<{ items: Pack[] }>(`/api/v1/admin/sample-packs?q=${encodeURIComponent(title)}`)
      expect(found.items.map((p) => p.title)).toEqual([title])
      const pack = await get<Pack>(`/api/v1/admin/sample-packs/${found.items[0].id}`)
      expect(pack.moderation_status).toBe('approved')
      expect(pack.samples!.map((s) => [s.title, s.sample_type]).sort()).toEqual(
        files.map((f) => [f.name.replace('.wav', '').replaceAll(' ', '_'), 'loop']).sort(),
      )
    },
    testTimeout,
  )
})
