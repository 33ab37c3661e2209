import { beforeEach, describe, expect, it, vi } from 'vitest'
import { collectPackSamples } from './pack_samples'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api/client', () => ({ apiClient: api }))

type Query = { pack_id: string; limit: number; page: number }

// A pack of `total` samples served 50 a page; records which pages were in flight together.
function servePack(total: number, failing: number[] = []): number[][] {
  const waves: number[][] = []
  let inFlight: number[] = []
  api.GET.mockImplementation(async (_path: string, { params }: { params: { query: Query } }) => {
    const { page, limit } = params.query
    if (inFlight.length === 0) waves.push(inFlight)
    inFlight.push(page)
    await new Promise((resolve) => setTimeout(resolve, 1))
    inFlight = []
    if (failing.includes(page)) return { error: { detail: 'boom' } }
    const count = Math.max(0, Math.min(limit, total - (page - 1) * limit))
    const items = Array.from({ length: count }, (_, i) => ({ id: `s${(page - 1) * limit + i + 1}` }))
    return { data: { items, page, limit, total, total_pages: Math.ceil(total / limit) } }
  })
  return waves
}

beforeEach(() => vi.clearAllMocks())

describe('collectPackSamples', () => {
  it('collects a pack of 120 from three pages', async () => {
    const waves = servePack(120)
    const samples = await collectPackSamples('p1')
    expect(samples.map((s) => s.id)).toEqual(Array.from({ length: 120 }, (_, i) => `s${i + 1}`))
    expect(waves).toEqual([[1], [2, 3]])
    expect(api.GET.mock.calls[0][1].params.query).toEqual({ pack_id: 'p1', limit: 50, page: 1 })
  })

  it('fetches later pages four at a time and skips a failed one', async () => {
    const waves = servePack(420, [3])
    const samples = await collectPackSamples('p1')
    expect(waves).toEqual([[1], [2, 3, 4, 5], [6, 7, 8, 9]])
    expect(samples).toHaveLength(370)
    expect(samples.some((s) => s.id === 's101')).toBe(false)
  })

  it('collects nothing when the first page fails', async () => {
    servePack(120, [1])
    expect(await collectPackSamples('p1')).toEqual([])
    expect(api.GET).toHaveBeenCalledTimes(1)
  })
})
