import { describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { clickElement, fillElement, navigate, signInThroughPage, waitForElement, waitInPage } from '../support/desktop_page'
import { useServiceAndDesktop } from '../support/desktop_session'
import { demoTokens } from '../support/demo_session'
import { demoAudio } from '../support/pack_folder'
import { artifactsDir } from '../support/paths'
import { testTimeout } from '../support/sign_in'
import { toneWav } from '../support/wav'

describe('pack upload in the desktop window', () => {
  const session = useServiceAndDesktop()

  it(
    're-encodes a 48 kHz WAV to 44.1 kHz with Chromium 102 decoding and uploads it beside an MP3',
    async () => {
      const { page } = session.desktop
      const author = await demoTokens(session.service.origin, 'artist')
      const headers = { Authorization: `Bearer ${author.access_token}` }
      const mp3 = (await demoAudio(session.service.origin, author.access_token, ['.mp3'])).get('.mp3')!

      await signInThroughPage(page, 'artist')
      await navigate(page, '/me/packs/upload')
      await fillElement(page, '[data-testid="wizard-title"]', 'Desktop Pack')
      await clickElement(page, '[data-testid="wizard-create"]')
      await waitForElement(page, '[data-testid="files-input"]')
      const input = (await page.$('[data-testid="files-input"]'))!
      await input.setInputFiles([
        { name: 'Desk Loop.wav', mimeType: 'audio/wav', buffer: toneWav(48_000, 0.5) },
        { name: 'Desk Hit.mp3', mimeType: 'audio/mpeg', buffer: mp3 },
      ])
      await waitInPage(page, 'two listed files', () => document.querySelectorAll('[data-testid="upload-entry"]').length === 2)
      await clickElement(page, '[data-testid="upload-start"]')
      await waitForElement(page, '[data-testid="files-continue"]', 120_000)
      const statuses = await page.$$eval('[data-testid="upload-entry"]', (rows) => rows.map((r) => r.getAttribute('data-status')))
      expect(statuses).toEqual(['done', 'done'])
      await page.screenshot({ path: path.join(artifactsDir, 'desktop-creator-upload.png') })

      const packs = (await (await fetch(`${session.service.origin}/api/v1/me/packs?q=Desktop%20Pack`, { headers })).json()) as { items: { id: string }[] }
      const samples = (await (await fetch(`${session.service.origin}/api/v1/me/samples?pack_id=${packs.items[0].id}&limit=100`, { headers })).json()) as {
        items: { id: string; title: string; file_path?: string }[]
      }
      expect(samples.items.map((s) => s.title).sort()).toEqual(['Desk_Hit', 'Desk_Loop'])
      const loop = samples.items.find((s) => s.title === 'Desk_Loop')!
      const address = (await (await fetch(`${session.service.origin}/api/v1/samples/${loop.id}/download`, { headers })).json()) as { download_url: string }
      const wav = Buffer.from(await (await fetch(address.download_url)).arrayBuffer())
      expect([wav.toString('ascii', 0, 4), wav.readUInt32LE(24), wav.readUInt16LE(22), wav.readUInt16LE(34)]).toEqual(['RIFF', 44_100, 2, 16])
      // The resampler may round the last frame away.
      expect(Math.abs(wav.readUInt32LE(40) / 4 - 44_100 * 0.5)).toBeLessThanOrEqual(1)
    },
    testTimeout,
  )
})
