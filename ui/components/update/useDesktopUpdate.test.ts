import { beforeEach, describe, expect, it, vi } from 'vitest'
import { relaunch } from '@/shell/process'
import { checkForUpdate, downloadAndInstall, type Update } from '@/shell/updater'
import { useDesktopUpdate } from './useDesktopUpdate'

vi.mock('@/shell/updater', () => ({ checkForUpdate: vi.fn(), downloadAndInstall: vi.fn() }))
vi.mock('@/shell/process', () => ({ relaunch: vi.fn() }))

const update = (fields: Partial<Update> = {}): Update => ({
  available: true,
  currentVersion: '0.1.0',
  version: '0.2.0',
  date: '2026-12-01',
  body: 'Быстрее поиск',
  ...fields,
})

describe('useDesktopUpdate', () => {
  beforeEach(() => {
    vi.mocked(checkForUpdate).mockReset()
    vi.mocked(downloadAndInstall).mockReset().mockResolvedValue()
    vi.mocked(relaunch).mockReset().mockResolvedValue()
  })

  it.each([
    ['with notes', update(), '0.2.0', 'Быстрее поиск'],
    ['without notes', update({ body: undefined }), '0.2.0', ''],
    ['with null notes', update({ body: null }), '0.2.0', ''],
  ])('offers an update found by the first check %s', async (_, found, version, notes) => {
    vi.mocked(checkForUpdate).mockResolvedValue(found)
    const offer = useDesktopUpdate()
    await offer.check()
    expect(offer.bannerVisible.value).toBe(true)
    expect(offer.version.value).toBe(version)
    expect(offer.notes.value).toBe(notes)
  })

  it.each([
    ['nothing newer', () => Promise.resolve(null)],
    ['an unavailable update', () => Promise.resolve(update({ available: false }))],
    ['a failed check', () => Promise.reject('update check failed: connection refused')],
  ])('shows nothing after %s', async (_, answer) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    vi.mocked(checkForUpdate).mockImplementation(answer)
    const offer = useDesktopUpdate()
    await offer.check()
    expect(offer.bannerVisible.value).toBe(false)
    expect(offer.error.value).toBe('')
    warn.mockRestore()
  })

  it('hides the offer on "later"', async () => {
    vi.mocked(checkForUpdate).mockResolvedValue(update())
    const offer = useDesktopUpdate()
    await offer.check()
    offer.later()
    expect(offer.bannerVisible.value).toBe(false)
    expect(checkForUpdate).toHaveBeenCalledTimes(1)
  })

  it('checks again, installs the update found then and restarts', async () => {
    const second = update({ version: '0.2.1' })
    vi.mocked(checkForUpdate).mockResolvedValueOnce(update()).mockResolvedValueOnce(second)
    const offer = useDesktopUpdate()
    await offer.check()
    const installing = offer.install()
    expect(offer.installing.value).toBe(true)
    expect(offer.bannerVisible.value).toBe(false)
    await installing
    expect(downloadAndInstall).toHaveBeenCalledWith(second)
    expect(relaunch).toHaveBeenCalledOnce()
  })

  it('brings the banner back when the second check finds nothing', async () => {
    vi.mocked(checkForUpdate).mockResolvedValueOnce(update()).mockResolvedValueOnce(null)
    const offer = useDesktopUpdate()
    await offer.check()
    await offer.install()
    expect(offer.installing.value).toBe(false)
    expect(offer.bannerVisible.value).toBe(true)
    expect(offer.error.value).toBe('')
    expect(downloadAndInstall).not.toHaveBeenCalled()
  })

  it.each([
    ['the second check', 'check', 'update check failed: timeout'],
    ['the install', 'install', 'signature verification failed: invalid signature'],
    ['the restart', 'restart', 'restart failed: no such file'],
  ] as const)('shows the failure of %s and lets the user try again', async (_, step, text) => {
    vi.mocked(checkForUpdate).mockResolvedValueOnce(update())
    if (step === 'check') vi.mocked(checkForUpdate).mockRejectedValueOnce(text)
    else vi.mocked(checkForUpdate).mockResolvedValue(update())
    if (step === 'install') vi.mocked(downloadAndInstall).mockRejectedValueOnce(text)
    if (step === 'restart') vi.mocked(relaunch).mockRejectedValueOnce(new Error(text))
    const offer = useDesktopUpdate()
    await offer.check()
    await offer.install()
    expect(offer.error.value).toBe(text)
    expect(offer.installing.value).toBe(false)
    expect(offer.bannerVisible.value).toBe(true)

    vi.mocked(checkForUpdate).mockResolvedValue(update())
    const retry = offer.install()
    expect(offer.error.value).toBe('')
    await retry
    expect(relaunch).toHaveBeenCalled()
  })
})
