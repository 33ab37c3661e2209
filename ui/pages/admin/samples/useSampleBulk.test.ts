import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref, watch } from 'vue'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { sampleRecord } from '@/stores/catalog_records'
import type { Sample } from '@/stores/catalog_types'
import { DELETE_PAUSE_MS, useSampleBulk } from './useSampleBulk'

const api = vi.hoisted(() => ({ DELETE: vi.fn(), PATCH: vi.fn() }))
vi.mock('@/api', async (actual) => ({ ...(await actual<typeof import('@/api')>()), apiClient: api }))

const answer = (status: number, error?: unknown) => ({ response: { ok: status < 300, status }, error })
const samples = ref<Sample[]>(['s1', 's2', 's3', 's4'].map((id) => sampleRecord({ id, title: `Title ${id}` })))
// happy-dom has no confirmation dialog of its own.
const answerConfirm = (yes: boolean) => vi.stubGlobal('confirm', vi.fn(() => yes))
const toasts = () => useAdminToast().toasts.value.map((t) => `${t.type}: ${t.message}`)

describe('useSampleBulk', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    useAdminToast().toasts.value = []
    api.DELETE.mockReset()
    api.PATCH.mockReset()
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllGlobals()
  })

  it('keeps the selection in the order chosen, once per sample, and adds the loaded rest after it', () => {
    const bulk = useSampleBulk(samples, () => {})
    bulk.select('s3', true)
    bulk.select('s1', true)
    bulk.select('s3', true)
    expect(bulk.selected.value).toEqual(['s3', 's1'])
    bulk.selectLoaded()
    expect(bulk.selected.value).toEqual(['s3', 's1', 's2', 's4'])
    bulk.select('s1', false)
    expect(bulk.selected.value).toEqual(['s3', 's2', 's4'])
  })

  it('deletes one at a time with pauses, counts progress, lists each refused sample with its reason and reloads', async () => {
    answerConfirm(true)
    api.DELETE.mockImplementation(async (_path: string, { params }: { params: { path: { sample_id: string } } }) => {
      const id = params.path.sample_id
      if (id === 's2') return answer(404, { detail: 'Sample not found' })
      if (id === 's3') throw new TypeError('Failed to fetch')
      return answer(204)
    })
    const reload = vi.fn()
    const bulk = useSampleBulk(samples, reload)
    for (const id of ['s1', 's2', 's3', 's4']) bulk.select(id, true)

    const seen: string[] = []
    watch(bulk.done, (done) => seen.push(`${done}/${bulk.total.value} after ${api.DELETE.mock.calls.length} calls`), { flush: 'sync' })
    const run = bulk.deleteSelected()
    expect(window.confirm).toHaveBeenCalledWith('Удалить 4 сэмплов?')
    expect([bulk.deleting.value, bulk.done.value, bulk.total.value]).toEqual([true, 0, 4])
    await vi.advanceTimersByTimeAsync(3 * DELETE_PAUSE_MS)
    await run

    // The last change is the reset once the run is over.
    expect(seen).toEqual(['1/4 after 1 calls', '2/4 after 2 calls', '3/4 after 3 calls', '4/4 after 4 calls', '0/0 after 4 calls'])
    expect(bulk.report.value).toEqual({
      heading: 'Не удалось удалить',
      failures: [
        { id: 's2', title: 'Title s2', reason: 'Sample not found' },
        { id: 's3', title: 'Title s3', reason: 'Failed to fetch' },
      ],
    })
    expect(toasts()).toEqual(['ok: Удалено 2 сэмплов', 'err: Не удалось удалить: 2'])
    expect([bulk.deleting.value, bulk.done.value, bulk.total.value, bulk.selected.value]).toEqual([false, 0, 0, []])
    expect(reload).toHaveBeenCalledOnce()
  })

  it('waits the pause between two deletions before the next call', async () => {
    answerConfirm(true)
    api.DELETE.mockResolvedValue(answer(204))
    const bulk = useSampleBulk(samples, () => {})
    bulk.select('s1', true)
    bulk.select('s2', true)
    const run = bulk.deleteSelected()
    await vi.advanceTimersByTimeAsync(DELETE_PAUSE_MS - 1)
    expect(bulk.done.value).toBe(1)
    expect(api.DELETE).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(1)
    await run
    expect(api.DELETE).toHaveBeenCalledTimes(2)
    expect(toasts()).toEqual(['ok: Удалено 2 сэмплов'])
    expect(bulk.report.value).toBeNull()
  })

  it('deletes nothing when the confirmation is declined', async () => {
    answerConfirm(false)
    const bulk = useSampleBulk(samples, () => {})
    bulk.select('s1', true)
    await bulk.deleteSelected()
    expect(api.DELETE).not.toHaveBeenCalled()
    expect(bulk.selected.value).toEqual(['s1'])
  })

  it('changes the type of every selected sample at once and lists the refused ones', async () => {
    const pending: Array<() => void> = []
    api.PATCH.mockImplementation((_path: string, { params }: { params: { path: { sample_id: string } } }) =>
      new Promise((resolve) => pending.push(() => resolve(params.path.sample_id === 's4' ? answer(422, { detail: 'Invalid sample_type' }) : answer(200)))),
    )
    const reload = vi.fn()
    const bulk = useSampleBulk(samples, reload)
    bulk.select('s4', true)
    bulk.select('s1', true)
    bulk.bulkType.value = 'one_shot'
    bulk.typeDialogOpen.value = true

    const run = bulk.changeTypeOfSelected()
    expect(api.PATCH.mock.calls.map(([, options]) => [options.params.path.sample_id, options.body])).toEqual([
      ['s4', { sample_type: 'one_shot' }],
      ['s1', { sample_type: 'one_shot' }],
    ])
    pending.forEach((release) => release())
    await run

    expect(bulk.report.value?.failures).toEqual([{ id: 's4', title: 'Title s4', reason: 'Invalid sample_type' }])
    expect(toasts()).toEqual(['ok: Обновлено 1 сэмплов', 'err: Не удалось изменить тип: 1'])
    expect([bulk.typeDialogOpen.value, bulk.selected.value, bulk.bulkType.value]).toEqual([false, [], 'one_shot'])
    expect(reload).toHaveBeenCalledOnce()
  })
})
