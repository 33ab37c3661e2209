// Whole-pack download of 120 samples through the desktop app's queue, beside the same
// files fetched by curl three at a time from the same reference service on loopback.
// Run: bash bench/download_queue.sh (needs a display; builds nothing itself).
import { it } from 'vitest'
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import { addBigPack } from '../e2e/support/big_pack'
import { demoTokens } from '../e2e/support/demo_session'
import { clickElement, navigate, signInThroughPage, waitForElement } from '../e2e/support/desktop_page'
import { startDesktop } from '../e2e/support/desktop'
import { tempDir, waitFor } from '../e2e/support/process'
import { startService } from '../e2e/support/service'

const SAMPLES = 120

it(`downloads a ${SAMPLES}-sample pack through the queue and with curl`, async () => {
  const service = await startService()
  const folder = tempDir('bench-downloads')
  const desktop = await startDesktop({
    env: { VANTIX_API_ORIGIN: service.origin, VANTIX_WEB_ORIGIN: service.origin, VANTIX_TEST_DIALOG_FOLDER: folder },
  })
  try {
    const pack = addBigPack(service, SAMPLES)
    const { page } = desktop
    await page.waitForLoadState('domcontentloaded')
    // The first download picks the folder through the dialog's test seam, as a user's first one would.
    await signInThroughPage(page)
    await navigate(page, `/sample-pack/${pack.id}`)
    await waitForElement(page, '[data-testid="pack-download"]')

    const queueStart = performance.now()
    await clickElement(page, '[data-testid="pack-download"]')
    await waitFor(
      'the whole pack',
      async () => {
        const queue = await page.evaluate(() => JSON.parse(localStorage.getItem('vantix_download_queue') ?? '[]'))
        const done = queue.filter((item: { packId: string; status: string }) => item.packId === pack.id && item.status === 'done')
        return done.length === SAMPLES ? true : undefined
      },
      300_000,
    )
    const queueMs = performance.now() - queueStart

    // The reference: the same files, addresses fetched up front, three curl transfers at a time.
    const { access_token } = await demoTokens(service.origin)
    const ids: string[] = []
    for (let page = 1, pages = 1; page <= pages; page++) {
      const answer = await (await fetch(`${service.origin}/api/v1/samples?pack_id=${pack.id}&limit=50&page=${page}`)).json()
      ids.push(...answer.items.map((s: { id: string }) => s.id))
      pages = answer.total_pages
    }
    const addresses = await Promise.all(
      ids.map(async (id) => {
        const answer = await fetch(`${service.origin}/api/v1/samples/${id}/download`, {
          headers: { Authorization: `Bearer ${access_token}` },
        })
        return ((await answer.json()) as { download_url: string }).download_url
      }),
    )
    const curlDir = tempDir('bench-curl')
    const list = addresses.map((url, i) => `${url}\n${path.join(curlDir, `f${i}`)}`).join('\n')
    const curlStart = performance.now()
    execFileSync('sh', ['-c', 'xargs -d "\\n" -n 2 -P 3 sh -c \'curl -sSfL -o "$1" "$0"\''], { input: list })
    const curlMs = performance.now() - curlStart

    const bytes = fs.readdirSync(curlDir).reduce((sum, f) => sum + fs.statSync(path.join(curlDir, f)).size, 0)
    console.log(`\n${SAMPLES} samples, ${(bytes / 1e6).toFixed(1)} MB`)
    console.log(`queue (address, save, tags; 3 at a time): ${queueMs.toFixed(0)} ms`)
    console.log(`curl (3 at a time, addresses ready):      ${curlMs.toFixed(0)} ms`)
    console.log(`ratio queue / curl:                       ${(queueMs / curlMs).toFixed(2)}`)
  } finally {
    await desktop.stop()
    await service.stop()
  }
})
