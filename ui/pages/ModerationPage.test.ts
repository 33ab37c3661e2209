import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount, RouterLinkStub } from '@vue/test-utils'
import ModerationPage from './ModerationPage.vue'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn() }))
vi.mock('@/api', () => ({ apiClient: api }))

const queue = [
  { id: 'p1', title: 'First', description: 'one' },
  { id: 'p2', title: 'Second', description: '' },
]

// Each decision waits until the test settles it.
let settle: (answer: { error?: unknown }) => void = () => {}
beforeEach(() => {
  vi.clearAllMocks()
  api.GET.mockResolvedValue({ data: { items: queue } })
  api.POST.mockImplementation(() => new Promise((resolve) => (settle = resolve)))
})

async function mountPage() {
  const page = mount(ModerationPage, { global: { stubs: { RouterLink: RouterLinkStub } } })
  await flushPromises()
  return page
}
const buttons = (page: Awaited<ReturnType<typeof mountPage>>, id: string) => page.findAll(`[data-testid="${id}"]`)

describe('ModerationPage', () => {
  it('shows the queue, "—" for an empty description', async () => {
    const page = await mountPage()
    expect(api.GET).toHaveBeenCalledWith('/api/v1/moderation/packs', { params: { query: { page: 1, limit: 50, q: undefined } } })
    expect(page.findAll('[data-testid="moderation-row"]').map((r) => r.text())).toEqual([
      expect.stringContaining('Firstone'),
      expect.stringContaining('Second—'),
    ])
  })

  it.each([
    ['', { params: { path: { pack_id: 'p2' } }, body: {} }],
    ['  ', { params: { path: { pack_id: 'p2' } }, body: { reason: '  ' } }],
    ['Нет обложки', { params: { path: { pack_id: 'p2' } }, body: { reason: 'Нет обложки' } }],
  ])('rejects with the reason as typed (%j)', async (reason, call) => {
    const page = await mountPage()
    await buttons(page, 'reject')[1].trigger('click')
    // Another row cannot take over the target while one is set.
    await buttons(page, 'reject')[0].trigger('click')
    await page.get('[data-testid="reject-reason"]').setValue(reason)
    await page.get('[data-testid="reject-confirm"]').trigger('click')
    expect(api.POST).toHaveBeenCalledWith('/api/v1/moderation/packs/{pack_id}/reject', call)
    settle({})
    await flushPromises()
    expect(page.find('[data-testid="reject-panel"]').exists()).toBe(false)
    expect(api.GET).toHaveBeenCalledTimes(2)
  })

  it('disables every decision while one is in flight and reloads only on success', async () => {
    const page = await mountPage()
    await buttons(page, 'approve')[0].trigger('click')
    expect(api.POST).toHaveBeenCalledWith('/api/v1/moderation/packs/{pack_id}/approve', { params: { path: { pack_id: 'p1' } }, body: {} })
    expect([...buttons(page, 'approve'), ...buttons(page, 'reject')].map((b) => b.attributes('disabled'))).toEqual(['', '', '', ''])
    settle({ error: { detail: 'not pending' } })
    await flushPromises()
    expect(api.GET).toHaveBeenCalledTimes(1)
    expect(buttons(page, 'approve').map((b) => b.attributes('disabled'))).toEqual([undefined, undefined])
  })
})
