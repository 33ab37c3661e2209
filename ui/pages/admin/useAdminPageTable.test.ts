import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useAdminToast } from '@/app/admin/useAdminToast'
import type { PageAnswer } from '@/app/usePagedList'
import { useAdminPageTable } from './useAdminPageTable'

const answer = (ids: string[], page: number, total: number): PageAnswer<{ id: string }> => ({
  data: { items: ids.map((id) => ({ id })), page, total },
})

describe('useAdminPageTable', () => {
  beforeEach(() => {
    useAdminToast().toasts.value = []
  })

  it('shows each page in place of the one before, and keeps it when a page fails', async () => {
    const request = vi.fn<(page: number) => Promise<PageAnswer<{ id: string }>>>()
    const table = useAdminPageTable(request)
    request.mockResolvedValueOnce(answer(['a', 'b'], 1, 3))
    await table.load()
    request.mockResolvedValueOnce(answer(['c'], 2, 3))
    await table.goTo(2)
    expect([table.rows.value.map((r) => r.id), table.page.value, table.total.value]).toEqual([['c'], 2, 3])
    request.mockResolvedValueOnce({ error: { detail: 'Service unavailable' } })
    await table.goTo(1)
    expect([table.rows.value.map((r) => r.id), table.loading.value]).toEqual([['c'], false])
    expect(useAdminToast().toasts.value.map((t) => t.message)).toEqual(['Service unavailable'])
    expect(request.mock.calls.map(([page]) => page)).toEqual([1, 2, 1])
  })

  it('shows the page asked for last when an earlier answer arrives late', async () => {
    let answerFirst: (value: PageAnswer<{ id: string }>) => void = () => {}
    const request = vi
      .fn<(page: number) => Promise<PageAnswer<{ id: string }>>>()
      .mockReturnValueOnce(new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce(answer(['d'], 2, 4))
    const table = useAdminPageTable(request)
    const first = table.load()
    await table.goTo(2)
    answerFirst(answer(['a'], 1, 4))
    await first
    expect([table.rows.value.map((r) => r.id), table.loading.value]).toEqual([['d'], false])
  })
})
