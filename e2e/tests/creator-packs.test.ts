import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import type { BrowserContext } from 'playwright-core'
import { bigCoverPng, shootBothWidths, uploadFolder } from '../support/creator_flow'
import { demoTokens, type TokenPair } from '../support/demo_session'
import { demoAudio, webpSize, writeFolder } from '../support/pack_folder'
import { testTimeout } from '../support/sign_in'
import { toneWav } from '../support/wav'
import { openSignedIn, useServiceAndBrowser } from '../support/web_session'

interface Pack {
  id: string
  title: string
  moderation_status: string
  cover_url?: string | null
  rejection_reason?: string | null
}
interface Sample {
  id: string
  title: string
  sample_type: string
  tags: { id: number; name: string }[]
}

describe('creator packs and moderation', () => {
  const web = useServiceAndBrowser()
  const contexts: BrowserContext[] = []
  let author: TokenPair
  let moderator: TokenPair
  const api = async <T>(tokens: TokenPair, path: string): Promise<T> => {
    const res = await fetch(`${web.service.origin}${path}`, { headers: { Authorization: `Bearer ${tokens.access_token}` } })
    if (!res.ok) throw new Error(`GET ${path}: ${res.status}`)
    return (await res.json()) as T
  }
  beforeEach(async () => {
    author = await demoTokens(web.service.origin, 'artist')
    moderator = await demoTokens(web.service.origin, 'moderator')
  })
  afterEach(async () => {
    await Promise.all(contexts.splice(0).map((c) => c.close()))
  })
  const open = async (tokens: TokenPair) => {
    const opened = await openSignedIn(web.browser, tokens)
    contexts.push(opened.context)
    return opened.page
  }

  it(
    'takes a folder of samples to a published pack through a rejection',
    async () => {
      const origin = web.service.origin
      const demo = await demoAudio(origin, author.access_token, ['.mp3', '.flac'])
      expect([...demo.keys()].sort()).toEqual(['.flac', '.mp3'])
      const folder = writeFolder({
        'Drum Loop 48k.wav': toneWav(48_000, 0.5),
        'more/Bass Hit.mp3': demo.get('.mp3')!,
        'more/deeper/Lead Synth Sound.flac': demo.get('.flac')!,
        'more/readme.mp3': 'this is not audio at all',
        'more/.DS_Store': 'finder junk',
      })

      // Step 1: the pack with a big cover.
      const page = await open(author)
      await page.goto(`${origin}/me/packs/upload`)
      await page.getByTestId('wizard-title').fill('E2E Pack')
      // The service's language-model stand-in answers with the text's first sentence.
      const description = page.getByTestId('wizard-description')
      await description.fill('Dark loops for tests. Recorded on tape, with long tails.')
      await page.getByRole('button', { name: 'Перевести с LLM' }).click()
      await expect.poll(() => description.inputValue(), { timeout: 30_000 }).toBe('Dark loops for tests.')
      await page.getByTestId('cover-input').setInputFiles({ name: 'cover.png', mimeType: 'image/png', buffer: await bigCoverPng(page) })
      await shootBothWidths(page, 'creator-upload-step1')
      await page.getByTestId('wizard-create').click()

      // Step 2: the folder, walked whole; junk refused with its reasons.
      await uploadFolder(page, folder)
      await page.getByTestId('upload-entry').nth(2).waitFor()
      expect(await page.getByTestId('upload-entry').count()).toBe(3)
      const refused = await page.getByTestId('refused-files').innerText()
      expect(refused).toMatch(/readme\.mp3\s+Неизвестный формат аудио/)
      expect(refused).toMatch(/\.DS_Store\s+Скрытый файл/)
      expect(await page.getByTestId('upload-header').innerText()).toBe('3 файла')
      await page.getByTestId('upload-start').click()
      await page.getByTestId('files-continue').waitFor()
      expect(await page.getByTestId('upload-header').innerText()).toBe('3 файла — 3 загружено')
      expect(await page.getByTestId('upload-percent').innerText()).toBe('100%')
      await shootBothWidths(page, 'creator-upload-step2')

      const packs = await api<{ items: Pack[] }>(author, '/api/v1/me/packs?q=E2E%20Pack')
      const pack = packs.items[0]
      expect(webpSize(Buffer.from(await (await fetch(pack.cover_url!)).arrayBuffer()))).toEqual({ width: 800, height: 600 })

      // Step 3: whatever the service makes of the files, then a pack tag added and removed.
      await page.getByTestId('files-continue').click()
      await page.locator('[data-asset-item]').nth(2).waitFor()
      const samples = (await api<{ items: Sample[] }>(author, `/api/v1/me/samples?pack_id=${pack.id}&limit=100`)).items
      expect(samples.map((s) => [s.title, s.sample_type]).sort()).toEqual([
        ['Bass_Hit', 'one_shot'],
        ['Drum_Loop_48k', 'loop'],
        ['Lead_Synth_Sound', 'preset'],
      ])
      const tags = (await api<{ items: { id: number; name: string }[] }>(author, '/api/v1/tags?limit=30')).items
      const tag = tags.find((t) => !samples.some((s) => s.tags.some((st) => st.id === t.id)))!
      await page.getByTestId('tag-search').fill(tag.name)
      await page.getByTestId('tag-results').getByRole('button', { name: tag.name }).first().click()
      await page.getByTestId('pack-chip').filter({ hasText: tag.name }).waitFor()
      const tagged = (await api<{ items: Sample[] }>(author, `/api/v1/me/samples?pack_id=${pack.id}&limit=100`)).items
      expect(tagged.every((s) => s.tags.some((t) => t.id === tag.id))).toBe(true)
      await shootBothWidths(page, 'creator-upload-step3')
      await page.getByRole('button', { name: `Убрать ${tag.name}` }).click()
      await page.getByTestId('pack-chip').filter({ hasText: tag.name }).waitFor({ state: 'detached' })
      const untagged = (await api<{ items: Sample[] }>(author, `/api/v1/me/samples?pack_id=${pack.id}&limit=100`)).items
      expect(untagged.some((s) => s.tags.some((t) => t.id === tag.id))).toBe(false)

      await page.getByTestId('wizard-submit').click()
      await page.waitForURL(`${origin}/me/packs`)
      const tile = page.getByTestId('my-pack-tile').filter({ hasText: 'E2E Pack' })
      expect(await tile.getByTestId('my-pack-status').innerText()).toBe('На модерации')
      await shootBothWidths(page, 'creator-my-packs')

      // The moderator rejects it with a reason.
      const mod = await open(moderator)
      await mod.goto(`${origin}/moderation`)
      const row = mod.getByTestId('moderation-row').filter({ hasText: 'E2E Pack' })
      await row.getByTestId('reject').click()
      await mod.getByTestId('reject-reason').fill('Нужно описание подробнее')
      await shootBothWidths(mod, 'moderation-reject-panel')
      await mod.getByTestId('reject-confirm').click()
      await row.waitFor({ state: 'detached' })
      await mod.getByTestId('reject-panel').waitFor({ state: 'detached' })

      // The author reads the reason, edits, sends again.
      await page.goto(`${origin}/me/packs/${pack.id}`)
      await page.getByTestId('rejection-reason').waitFor()
      expect(await page.getByTestId('rejection-reason').innerText()).toBe('Причина отклонения: Нужно описание подробнее')
      expect(await page.getByTestId('pack-status').innerText()).toBe('Отклонён')
      await page.locator('[data-asset-item]').nth(2).waitFor()
      await shootBothWidths(page, 'creator-pack-detail-rejected')
      await page.getByTestId('pack-description').fill('Тёмные лупы: барабаны, бас и синт.')
      await page.getByRole('button', { name: 'Сохранить' }).click()
      await expect.poll(async () => (await api<Pack & { description: string }>(author, `/api/v1/me/packs/${pack.id}`)).description, { timeout: 30_000 }).toBe(
        'Тёмные лупы: барабаны, бас и синт.',
      )
      await page.getByTestId('pack-submit').click()
      await page.getByTestId('pack-status').filter({ hasText: 'На модерации' }).waitFor()

      // The moderator approves; the pack is public.
      await mod.getByRole('button', { name: 'Обновить' }).click()
      await row.getByTestId('approve').click()
      await row.waitFor({ state: 'detached' })
      await shootBothWidths(mod, 'moderation-queue')
      expect((await api<Pack>(author, `/api/v1/me/packs/${pack.id}`)).moderation_status).toBe('approved')

      await page.reload()
      await page.getByRole('link', { name: 'Открыть в каталоге' }).waitFor()
      await shootBothWidths(page, 'creator-pack-detail-approved')
      await page.getByRole('link', { name: 'Открыть в каталоге' }).click()
      await page.waitForURL(`${origin}/sample-pack/${pack.id}`)
      await page.getByText('E2E Pack').first().waitFor()
      const listed = await api<{ items: Pack[] }>(author, '/api/v1/sample-packs?q=E2E%20Pack')
      expect(listed.items.map((p) => p.id)).toContain(pack.id)

      // The browser re-encoded the 48 kHz WAV to 44.1 kHz, 16-bit, stereo.
      const loop = samples.find((s) => s.title === 'Drum_Loop_48k')!
      const address = await api<{ download_url: string }>(author, `/api/v1/samples/${loop.id}/download`)
      const wav = Buffer.from(await (await fetch(address.download_url)).arrayBuffer())
      expect([wav.toString('ascii', 0, 4), wav.readUInt32LE(24), wav.readUInt16LE(22), wav.readUInt16LE(34)]).toEqual(['RIFF', 44_100, 2, 16])
      // The resampler may round the last frame away.
      expect(Math.abs(wav.readUInt32LE(40) / 4 - 44_100 * 0.5)).toBeLessThanOrEqual(1)
    },
    testTimeout,
  )
})
