import { describe, expect, it } from 'vitest'
import type { DownloadItem } from '@/stores/download_item'
import { filterCounts, groupByPack, matchesFilter } from './download_list'

function item(sampleId: string, packId: string, status: DownloadItem['status']): DownloadItem {
  return { id: `${packId}-${sampleId}`, sampleId, packId, packTitle: `Pack ${packId}`, title: sampleId, filename: `${sampleId}.wav`, status, progress: 0, addedAt: 1 }
}

const queue = [item('a', 'p1', 'queued'), item('b', 'p2', 'done'), item('c', 'p1', 'error'), item('d', 'p1', 'downloading')]

describe('groupByPack', () => {
  it('puts a pack’s items under one header in queue order, even when another pack came between', () => {
    const rows = groupByPack(queue).map((row) => (row.kind === 'header' ? `# ${row.packTitle}` : row.item.sampleId))
    expect(rows).toEqual(['# Pack p1', 'a', 'c', 'd', '# Pack p2', 'b'])
  })
})

describe('filters', () => {
  it('counts each tab and keeps the matching items', () => {
    expect(filterCounts(queue)).toEqual({ all: 4, active: 2, done: 1, error: 1 })
    expect(queue.filter((i) => matchesFilter(i, 'active')).map((i) => i.sampleId)).toEqual(['a', 'd'])
    expect(filterCounts([])).toEqual({ all: 0, active: 0, done: 0, error: 0 })
  })
})
