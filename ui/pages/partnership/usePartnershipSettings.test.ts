import { beforeEach, describe, expect, it, vi } from 'vitest'
import { apiClient } from '@/api'
import { putToUploadUrl } from '@/api/presigned_upload'
import { usePartnershipSettings } from './usePartnershipSettings'

vi.mock('@/api', async (original) => ({
  ...(await original<typeof import('@/api')>()),
  apiClient: { GET: vi.fn(), POST: vi.fn(), PATCH: vi.fn() },
}))
vi.mock('@/api/presigned_upload', () => ({ putToUploadUrl: vi.fn() }))

const api = vi.mocked(apiClient)
const stored = { telegram_channel_url: 'https://t.me/old', logo_path: 'logos/old.png', logo_url: null }
const logo = new File([new Uint8Array([1, 2, 3])], 'logo.png', { type: 'image/png' })

async function loaded() {
  api.GET.mockResolvedValue({ data: stored } as never)
  const settings = usePartnershipSettings()
  await settings.load()
  return settings
}

describe('usePartnershipSettings', () => {
  beforeEach(() => {
    vi.resetAllMocks()
    api.PATCH.mockImplementation((async (_: string, { body }: { body: object }) => ({ data: { ...stored, ...body } })) as never)
    api.POST.mockResolvedValue({ data: { upload_url: 'http://storage/put', object_key: 'logos/new.png' } } as never)
  })

  it.each([
    ['the server\'s detail', { error: { detail: 'Нет доступа' } }, 'Нет доступа'],
    ['the fallback without one', { error: {} }, 'Не удалось загрузить настройки'],
  ])('shows %s when the load is refused', async (_, answer, text) => {
    api.GET.mockResolvedValue(answer as never)
    const settings = usePartnershipSettings()
    await settings.load()
    expect(settings.loadError.value).toBe(text)
    expect(settings.loading.value).toBe(false)
  })

  it('fills the channel field from the record', async () => {
    const settings = await loaded()
    expect(settings.channel.value).toBe('https://t.me/old')
  })

  it('sends an empty channel as null and keeps the logo when none is chosen', async () => {
    const settings = await loaded()
    settings.channel.value = '   '
    await settings.save()
    expect(api.POST).not.toHaveBeenCalled()
    expect(api.PATCH).toHaveBeenCalledWith('/api/v1/me/partnership', {
      body: { telegram_channel_url: null, logo_path: 'logos/old.png' },
    })
    expect(settings.saving.value).toBe(false)
  })

  it.each([
    ['an uploaded logo takes the new key', true, 'logos/new.png'],
    ['a failed upload keeps the old path', false, 'logos/old.png'],
  ])('%s and the channel is still saved', async (_, uploaded, logoPath) => {
    vi.mocked(putToUploadUrl).mockResolvedValue(uploaded)
    const settings = await loaded()
    settings.channel.value = ' @mine '
    settings.logoFile.value = logo
    await settings.save()
    expect(putToUploadUrl).toHaveBeenCalledWith('http://storage/put', logo)
    expect(api.PATCH).toHaveBeenCalledWith('/api/v1/me/partnership', {
      body: { telegram_channel_url: '@mine', logo_path: logoPath },
    })
    expect(settings.logoFile.value).toBeNull()
    expect(settings.record.value?.logo_path).toBe(logoPath)
  })
})
