import { apiClient } from '@/api'
import type { Sample } from './catalog_types'

// Flips every copy of a sample in the given lists, in the direction the first copy shows.
export async function toggleFavoriteCopies(id: string, lists: Sample[][]) {
  const copies = lists.flatMap((list) => list.filter((s) => s.id === id))
  if (!copies.length) return
  const wasFavorite = !!copies[0].is_favorite
  try {
    const { error } = await (wasFavorite ? apiClient.DELETE : apiClient.POST)('/api/v1/samples/{sample_id}/favorite', {
      params: { path: { sample_id: id } },
    })
    if (error) return
    for (const copy of copies) copy.is_favorite = !wasFavorite
  } catch {
    // a failed toggle leaves every copy as it was
  }
}
