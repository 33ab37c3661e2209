import type { DownloadItem } from '@/stores/download_item'

export type DownloadFilter = 'all' | 'active' | 'done' | 'error'

export const DOWNLOAD_FILTERS: { value: DownloadFilter; label: string }[] = [
  { value: 'all', label: 'Все' },
  { value: 'active', label: 'Активные' },
  { value: 'done', label: 'Загружено' },
  { value: 'error', label: 'Ошибки' },
]

export type DownloadListRow =
  | { kind: 'header'; key: string; packTitle: string }
  | { kind: 'item'; key: string; item: DownloadItem }

export function matchesFilter(item: DownloadItem, filter: DownloadFilter): boolean {
  switch (filter) {
    case 'all':
      return true
    case 'active':
      return item.status === 'queued' || item.status === 'downloading'
    default:
      return item.status === filter
  }
}

export function filterCounts(queue: DownloadItem[]): Record<DownloadFilter, number> {
  const counts = { all: 0, active: 0, done: 0, error: 0 }
  for (const filter of DOWNLOAD_FILTERS) counts[filter.value] = queue.filter((item) => matchesFilter(item, filter.value)).length
  return counts
}

// Groups follow the queue order of their first item; inside a group items keep queue order.
export function groupByPack(items: DownloadItem[]): DownloadListRow[] {
  const groups = new Map<string, DownloadItem[]>()
  for (const item of items) {
    const group = groups.get(item.packId)
    if (group) group.push(item)
    else groups.set(item.packId, [item])
  }
  const rows: DownloadListRow[] = []
  for (const [packId, group] of groups) {
    rows.push({ kind: 'header', key: `pack:${packId}`, packTitle: group[0].packTitle })
    group.forEach((item) => rows.push({ kind: 'item', key: `item:${item.id}:${item.addedAt}`, item }))
  }
  return rows
}
