import { reactive, watch, type Ref } from 'vue'
import { apiClient } from '@/api'
import type { Tag } from '@/stores/catalog_types'
import { sortedTags, type FilterModel } from './filter_model'

// Names for the selected tag identifiers: filled from every tag list we see, and by a
// batch look-up for identifiers nobody has shown us yet (a restored address, say).
export function useTagLookup(working: Ref<FilterModel>, committed: Ref<FilterModel>, sources: Array<() => Tag[]>) {
  const known = reactive(new Map<number, Tag>())

  function remember(tags: Tag[]) {
    for (const tag of tags) known.set(tag.id, tag)
  }

  for (const source of sources) watch(source, remember, { immediate: true })

  async function resolveUnknown() {
    const missing = working.value.tags.filter((id) => !known.has(id))
    if (!missing.length) return
    try {
      const { data } = await apiClient.GET('/api/v1/tags/batch', { params: { query: { ids: missing } } })
      if (data) remember(data.items)
    } catch {
      // chips stay as they were
    }
  }

  watch(() => [sortedTags(working.value.tags), sortedTags(committed.value.tags)], resolveUnknown, { immediate: true })

  return { known, remember }
}
