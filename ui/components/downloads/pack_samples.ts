import { apiClient } from '@/api/client'
import type { Sample } from '@/stores/catalog_types'

export const PACK_PAGE_SIZE = 50
// Pages after the first are fetched this many at a time.
export const PACK_PAGES_AT_ONCE = 4

async function fetchPage(packId: string, page: number): Promise<{ items: Sample[]; totalPages: number }> {
  const { data } = await apiClient.GET('/api/v1/samples', {
    params: { query: { pack_id: packId, limit: PACK_PAGE_SIZE, page } },
  })
  return { items: data?.items ?? [], totalPages: data?.total_pages ?? 1 }
}

/** Every sample of a pack, in page order; a page that fails adds nothing. */
export async function collectPackSamples(packId: string): Promise<Sample[]> {
  const first = await fetchPage(packId, 1)
  if (first.items.length === 0) return []
  const collected = [...first.items]
  for (let start = 2; start <= first.totalPages; start += PACK_PAGES_AT_ONCE) {
    const pages = Array.from({ length: Math.min(PACK_PAGES_AT_ONCE, first.totalPages - start + 1) }, (_, i) => start + i)
    const answers = await Promise.all(pages.map((page) => fetchPage(packId, page).catch(() => null)))
    for (const answer of answers) collected.push(...(answer?.items ?? []))
  }
  return collected
}
