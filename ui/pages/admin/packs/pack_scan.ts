import { apiClient, errorDetail } from '@/api'
import type { components } from '@/api/schema'

export type AdminPack = components['schemas']['SamplePack']

const SCAN_PAGE = 100

/**
 * Every pack the administrators' list gives for the search, read a page of 100 at a time until an empty or short
 * page or the total; a refused page ends the scan with its reason.
 */
export async function scanPacks(q?: string): Promise<{ packs: AdminPack[]; error?: string }> {
  const packs: AdminPack[] = []
  for (let page = 1; ; page++) {
    const { data, error } = await apiClient.GET('/api/v1/admin/sample-packs', {
      params: { query: { page, limit: SCAN_PAGE, q: q || undefined } },
    })
    if (error !== undefined) return { packs, error: errorDetail(error, '') }
    packs.push(...data.items)
    if (data.items.length < SCAN_PAGE || packs.length >= data.total) return { packs }
  }
}

/** Hands a text to the user as a file to save, the way a web page offers a download. */
export function offerFile(text: string, type: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }))
  const link = document.createElement('a')
  link.href = url
  link.download = name
  link.click()
  setTimeout(() => URL.revokeObjectURL(url), 0)
}
