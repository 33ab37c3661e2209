import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPack } from './create_pack'
import { searchPackTags } from './pack_tag_search'
import { translateDescription } from './translate_description'

const api = vi.hoisted(() => ({ GET: vi.fn(), POST: vi.fn(), PATCH: vi.fn() }))
vi.mock('@/api', () => ({
  apiClient: api,
  errorDetail: (error: { detail?: string } | undefined, fallback: string) => error?.detail || fallback,
}))

beforeEach(() => vi.resetAllMocks())

describe('translateDescription', () => {
  it.each([
    ['creator', '/api/v1/me/llm/openrouter/v1/chat/completions', 'Do NOT translate: genre names, artist names, brand names, or technical terms.'],
    ['admin', '/api/v1/admin/llm/openrouter/v1/chat/completions', 'Do NOT translate: genre names (Hip-Hop, Trap, etc.), artist names, brand names, product names, or technical terms.'],
  ] as const)('asks the %s model endpoint with its own system message and the text as typed', async (variant, path, rule) => {
    api.POST.mockResolvedValue({ data: { choices: [{ message: { content: '  Тёмные лупы.  ' } }] } })
    expect(await translateDescription(' Dark loops. ', variant)).toEqual({ text: 'Тёмные лупы.' })
    const [calledPath, { body }] = api.POST.mock.calls[0]
    expect(calledPath).toBe(path)
    expect(body.messages[0]).toEqual({ role: 'system', content: `You translate and shorten text. Output ONLY the result, no quotes, no explanation. ${rule}` })
    expect(body.messages[1].content.endsWith('in original language.\n\n Dark loops. ')).toBe(true)
    expect([body.model, body.temperature, body.max_tokens]).toEqual(['openai/gpt-4o-mini', 0.3, 300])
  })

  it.each([
    ['the server\'s detail', () => api.POST.mockResolvedValue({ error: { detail: 'quota' } }), { failure: 'Error: quota' }],
    ['no detail', () => api.POST.mockResolvedValue({ error: {} }), { failure: 'Error: LLM error' }],
    ['a transport failure', () => api.POST.mockRejectedValue(new TypeError('Failed to fetch')), { failure: 'Failed to fetch' }],
    ['an empty answer', () => api.POST.mockResolvedValue({ data: { choices: [{ message: { content: '  ' } }] } }), { text: null }],
  ])('reports %s', async (_, setUp, expected) => {
    setUp()
    expect(await translateDescription('text', 'admin')).toEqual(expected)
  })
})

describe('createPack', () => {
  const form = { title: '  Dark Trap  ', description: '  ', channel: ' @beats ', cover: null }

  it.each([
    ['creator', '/api/v1/me/packs', { title: 'Dark Trap', description: null, telegram_channel: '@beats' }],
    ['admin', '/api/v1/admin/sample-packs', { title: 'Dark Trap', description: null, telegram_channel: '@beats', create_as_draft: true }],
  ] as const)('creates the %s pack from the trimmed form', async (variant, path, body) => {
    api.POST.mockResolvedValue({ data: { id: 'p1' } })
    expect(await createPack(form, variant)).toEqual({ id: 'p1' })
    expect(api.POST).toHaveBeenCalledWith(path, { body })
  })

  it('leaves a blank channel out and says why the server refused', async () => {
    api.POST.mockResolvedValueOnce({ error: { detail: 'Название занято' } }).mockResolvedValueOnce({ error: {} })
    const blank = { ...form, channel: '  ' }
    expect(await createPack(blank, 'admin')).toEqual({ failure: 'Error: Название занято' })
    expect(await createPack(blank, 'admin')).toEqual({ failure: 'Error: Ошибка создания пака' })
    expect(api.POST.mock.calls[0][1].body).not.toHaveProperty('telegram_channel')
  })

  it('keeps the pack, without a cover, when the cover cannot be converted or stored', async () => {
    api.POST.mockImplementation(async (path: string) => (path.endsWith('/upload-url') ? { error: { detail: 'no' } } : { data: { id: 'p2' } }))
    const cover = new File(['not an image'], 'cover.png', { type: 'image/png' })
    expect(await createPack({ ...form, cover }, 'admin')).toEqual({ id: 'p2' })
    expect(api.PATCH).not.toHaveBeenCalled()
  })
})

describe('searchPackTags', () => {
  const tags = [
    { id: 1, name: 'Trap', category: 'genre' },
    { id: 2, name: 'Dark', category: 'mood' },
  ]

  it('filters the public list for authors and lets the server filter for administrators', async () => {
    api.GET.mockResolvedValue({ data: { items: tags } })
    expect(await searchPackTags(' TR ', 'creator')).toEqual([tags[0]])
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/tags', { params: { query: { limit: 30 } } })
    expect(await searchPackTags(' tr ', 'admin')).toEqual(tags)
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/admin/tags', { params: { query: { q: 'tr', limit: 30, page: 1 } } })
    await searchPackTags('  ', 'admin')
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/admin/tags', { params: { query: { q: undefined, limit: 30, page: 1 } } })
  })

  it('gives nothing when the server does not answer', async () => {
    api.GET.mockRejectedValue(new TypeError('Failed to fetch'))
    expect(await searchPackTags('x', 'admin')).toBeNull()
  })
})
