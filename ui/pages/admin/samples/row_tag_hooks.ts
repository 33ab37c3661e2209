import { apiClient, errorDetail } from '@/api'
import type { Sample, Tag } from '@/stores/catalog_types'

const ROW_TAG_SEARCH_LIMIT = 20

export type TagSaveAnswer = { sample: Sample; error?: undefined } | { sample?: undefined; error: string }

/** Stores a row's tags as the list given; the answer is the changed sample or the text to show. */
export async function saveRowTags(sampleId: string, tagIds: number[], fallback: string): Promise<TagSaveAnswer> {
  try {
    const { data, error } = await apiClient.PATCH('/api/v1/admin/samples/{sample_id}', {
      params: { path: { sample_id: sampleId } },
      body: { tag_ids: tagIds },
    })
    return data ? { sample: data } : { error: errorDetail(error, fallback) }
  } catch {
    return { error: fallback }
  }
}

/** Tags for a row's tag field; none when the search fails. */
export async function searchRowTags(text: string): Promise<Tag[]> {
  try {
    const q = text.trim()
    const { data } = await apiClient.GET('/api/v1/admin/tags', { params: { query: { q: q || undefined, limit: ROW_TAG_SEARCH_LIMIT, page: 1 } } })
    return (data?.items ?? []).map(({ id, name, category }) => ({ id, name, category }))
  } catch {
    return []
  }
}
