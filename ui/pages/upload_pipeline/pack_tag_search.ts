import { apiClient } from '@/api'
import type { Tag } from '@/stores/catalog_types'
import type { UploadVariant } from './upload_variant'

const SEARCH_LIMIT = 30
const UNFILTERED_RESULTS = 20

// Authors search the public list, filtered here; administrators' tag list filters on the server.
async function creatorSearch(text: string): Promise<Tag[] | null> {
  const { data } = await apiClient.GET('/api/v1/tags', { params: { query: { limit: SEARCH_LIMIT } } })
  if (!data) return null
  const needle = text.trim().toLowerCase()
  const tags = data.items
  return needle ? tags.filter((t) => t.name.toLowerCase().includes(needle)) : tags.slice(0, UNFILTERED_RESULTS)
}

async function adminSearch(text: string): Promise<Tag[] | null> {
  const q = text.trim() || undefined
  const { data } = await apiClient.GET('/api/v1/admin/tags', { params: { query: { q, limit: SEARCH_LIMIT, page: 1 } } })
  return data ? data.items : null
}

const SEARCHES: Record<UploadVariant, (text: string) => Promise<Tag[] | null>> = { creator: creatorSearch, admin: adminSearch }

/** Tags to add to a whole pack for the search text, or null when the server did not answer. */
export async function searchPackTags(text: string, variant: UploadVariant): Promise<Tag[] | null> {
  try {
    return await SEARCHES[variant](text)
  } catch {
    return null
  }
}
