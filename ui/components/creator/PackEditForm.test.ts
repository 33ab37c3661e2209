import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { packRecord } from '@/stores/catalog_records'
import PackEditForm from './PackEditForm.vue'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn(), PATCH: vi.fn() }))
const put = vi.hoisted(() => vi.fn())
vi.mock('@/api', () => ({
  apiClient: api,
  errorDetail: (error: { detail?: string } | undefined, fallback: string) => error?.detail || fallback,
}))
vi.mock('@/api/presigned_upload', () => ({ putToUploadUrlStatus: put }))

const pack = packRecord({ id: 'p1', title: 'Old', cover_path: 'covers/old.webp', telegram_channel: '@mine', moderation_status: 'rejected' })

beforeEach(() => {
  vi.clearAllMocks()
  api.POST.mockImplementation(async (path: string) =>
    path.endsWith('/upload-url') ? { data: { upload_url: 'http://store/c', object_key: 'covers/new.webp' } } : { data: {} },
  )
  api.PATCH.mockResolvedValue({ data: { ...pack, title: 'New' } })
})

const submitted = () => api.POST.mock.calls.some(([path]) => path === '/api/v1/me/packs/{pack_id}/submit')

describe('PackEditForm', () => {
  it.each([
    ['the bot cannot check', { data: { can_verify: false, reason: 'Бот не админ' } }, 'Бот не админ', false],
    ['the answer has no reason', { data: { can_verify: false } }, 'Добавьте бота @VantixBot администратором в канал', false],
    ['the check fails', { error: { detail: 'Канал не найден' } }, 'Канал не найден', false],
    // A successful submit clears the positive line with the rest of the check.
    ['the bot can check', { data: { can_verify: true, channel_normalized: '@mine' } }, null, true],
  ])('submits only when the channel checks out: %s', async (_, answer, line, sent) => {
    api.GET.mockResolvedValue(answer)
    const form = mount(PackEditForm, { props: { pack } })
    await form.get('[data-testid="pack-submit"]').trigger('click')
    await flushPromises()
    expect(api.GET).toHaveBeenCalledWith('/api/v1/me/telegram/check-channel', { params: { query: { channel: '@mine' } } })
    const shown = form.find('[data-testid="channel-check"]')
    expect(shown.exists() ? shown.text() : null).toBe(line)
    expect(submitted()).toBe(sent)
    expect(form.emitted('submitted')?.length ?? 0).toBe(sent ? 1 : 0)
  })

  it('skips the check for an empty channel field', async () => {
    const form = mount(PackEditForm, { props: { pack: { ...pack, telegram_channel: null } } })
    await form.get('[data-testid="pack-submit"]').trigger('click')
    await flushPromises()
    expect(api.GET).not.toHaveBeenCalled()
    expect(form.emitted('submitted')).toHaveLength(1)
  })

  it.each([
    ['a stored cover replaces the path', 200, 'covers/new.webp'],
    ['a refused cover keeps the old path', 403, 'covers/old.webp'],
  ])('%s', async (_, status, coverPath) => {
    put.mockResolvedValue(status)
    const form = mount(PackEditForm, { props: { pack } })
    const input = form.get('[data-testid="pack-cover-input"]')
    Object.defineProperty(input.element, 'files', { value: [new File(['png'], 'c.png', { type: 'image/png' })] })
    await input.trigger('change')
    await form.get('[data-testid="pack-title"]').setValue('  New  ')
    await form.get('form').trigger('submit')
    await flushPromises()
    expect(put).toHaveBeenCalledWith('http://store/c', expect.any(File), 'image/png')
    expect(api.PATCH).toHaveBeenCalledWith('/api/v1/me/packs/{pack_id}', {
      params: { path: { pack_id: 'p1' } },
      body: { title: 'New', description: null, cover_path: coverPath, telegram_channel: '@mine' },
    })
    expect(form.emitted('saved')?.[0]).toEqual([{ ...pack, title: 'New' }])
  })
})
