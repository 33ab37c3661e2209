import { ref, watch, type Ref } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient } from '@/api'
import type { Tag } from '@/stores/catalog_types'

export const SUGGEST_DELAY_MS = 250

export type Suggestion = { kind: 'tag'; tag: Tag; label: string } | { kind: 'sample'; id: string; label: string }

// Autocomplete for the search field: tags first, then sample titles. Only typed text is looked
// up (`typing` says whether the field has the focus): a term set from the address by back,
// forward or a link must not open the list over the results.
export function useSearchSuggestions(text: Ref<string>, typing: () => boolean = () => true) {
  const entries = ref<Suggestion[]>([])
  const loading = ref(false)
  const open = ref(false)
  let latest = 0
  // The text the list was closed for (Enter, Esc, leaving the field): a lookup still on its
  // way must not reopen the list over the results; typing again brings it back.
  let dismissed: string | null = null

  const lookup = useDebounceFn(async (value: string) => {
    if (value === dismissed) return
    const q = value.trim()
    const mine = ++latest
    if (q.length < 2) {
      entries.value = []
      open.value = false
      return
    }
    loading.value = true
    open.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/samples/autocomplete', { params: { query: { q, limit: 10 } } })
      if (mine !== latest) return
      const tags = (data?.tags ?? []).map((tag) => ({ kind: 'tag' as const, tag, label: `#${tag.name}` }))
      const samples = (data?.samples ?? []).map((s) => ({ kind: 'sample' as const, id: String(s.id), label: String(s.title ?? '') }))
      entries.value = [...tags, ...samples]
    } catch {
      if (mine === latest) entries.value = []
    } finally {
      if (mine === latest) {
        loading.value = false
        open.value = entries.value.length > 0
      }
    }
  }, SUGGEST_DELAY_MS)

  watch(text, (value) => {
    if (!typing()) return hide()
    dismissed = null
    void lookup(value)
  })

  function hide() {
    latest++
    dismissed = text.value
    loading.value = false
    open.value = false
  }

  return { entries, loading, open, hide }
}
