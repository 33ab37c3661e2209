import { computed, ref, watch } from 'vue'
import { useDebounceFn } from '@vueuse/core'
import { apiClient, errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { uploadCoverPreferringWebp } from '@/pages/creator/cover_upload'
import type { Tag } from '@/stores/catalog_types'
import type { AdminPack } from './pack_scan'
import { distinctTags, groupTags } from './pack_tags'

const TAG_SAMPLES = 50
const TAG_SEARCH_DELAY_MS = 280
const TAG_SEARCH_LIMIT = 30

export interface PackEditorHooks {
  /** A pack was created or changed: the grid reloads. */
  saved: () => void
  /** A new cover is stored for the pack: the grid looks up its address. */
  coverStored: (packId: string) => void
}

/** Creating a pack or editing one with its cover and the tags of all its samples; one per page. */
export function usePackEditor(hooks: PackEditorHooks) {
  const { toast } = useAdminToast()
  const open = ref(false)
  const packId = ref<string | null>(null)
  const title = ref('')
  const description = ref('')
  const coverFile = ref<File | null>(null)
  const coverPreview = ref<string | null>(null)
  const currentCover = ref<string | null>(null)
  const saving = ref(false)

  const tags = ref<Tag[]>([])
  const tagsLoading = ref(false)
  const tagFilter = ref('')
  const tagSearch = ref('')
  const tagResults = ref<Tag[]>([])
  const tagResultsOpen = ref(false)
  const tagSearching = ref(false)
  const addingTag = ref<number | null>(null)
  const removingTag = ref<number | null>(null)
  // Kept between openings: an administrator retags several packs alike.
  const threshold = ref(0.35)
  const recalculating = ref(false)

  const editing = computed(() => packId.value !== null)
  const tagGroups = computed(() => groupTags(tags.value, tagFilter.value))

  function chooseCover(file: File | null) {
    if (coverPreview.value) URL.revokeObjectURL(coverPreview.value)
    coverFile.value = file
    coverPreview.value = file ? URL.createObjectURL(file) : null
  }

  function clearTagSearch() {
    tagSearch.value = ''
    tagResults.value = []
    tagResultsOpen.value = false
  }

  function openNew() {
    packId.value = null
    title.value = ''
    description.value = ''
    currentCover.value = null
    chooseCover(null)
    tags.value = []
    tagFilter.value = ''
    clearTagSearch()
    open.value = true
  }

  function openFor(pack: AdminPack) {
    packId.value = pack.id
    title.value = pack.title
    description.value = pack.description ?? ''
    currentCover.value = pack.cover_url ?? null
    chooseCover(null)
    tags.value = []
    tagFilter.value = ''
    clearTagSearch()
    open.value = true
    void loadTags(pack.id)
  }

  function close() {
    open.value = false
    chooseCover(null)
    currentCover.value = null
  }

  // Only the first samples contribute: the pack's tags as the server's sample list shows them.
  async function loadTags(id: string) {
    tagsLoading.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/samples', { params: { query: { pack_id: id, limit: TAG_SAMPLES } } })
      if (packId.value === id) tags.value = distinctTags(data?.items ?? [])
    } catch {
      // the panel stays empty
    } finally {
      if (packId.value === id) tagsLoading.value = false
    }
  }

  async function removeTag(tag: Tag) {
    const id = packId.value
    if (!id || removingTag.value === tag.id) return
    removingTag.value = tag.id
    try {
      const { error } = await apiClient.DELETE('/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', {
        params: { path: { pack_id: id, tag_id: tag.id } },
      })
      if (error !== undefined) return toast(errorDetail(error, 'Error'), 'err')
      toast('Тег удалён из пака', 'ok')
      if (packId.value === id) tags.value = tags.value.filter((t) => t.id !== tag.id)
    } catch {
      toast('Error', 'err')
    } finally {
      removingTag.value = null
    }
  }

  const searchTags = useDebounceFn(async () => {
    const q = tagSearch.value.trim()
    if (!q) return
    tagSearching.value = true
    try {
      const { data } = await apiClient.GET('/api/v1/admin/tags', { params: { query: { q, limit: TAG_SEARCH_LIMIT, page: 1 } } })
      // A later change of the text owns the list.
      if (tagSearch.value.trim() !== q) return
      tagResults.value = data?.items ?? []
      tagResultsOpen.value = true
    } catch {
      // the results stay as they were
    } finally {
      tagSearching.value = false
    }
  }, TAG_SEARCH_DELAY_MS)
  watch(tagSearch, (text) => {
    if (text.trim()) return void searchTags()
    tagResults.value = []
    tagResultsOpen.value = false
  })

  async function addTag(tag: Tag) {
    const id = packId.value
    if (!id || addingTag.value !== null) return
    clearTagSearch()
    addingTag.value = tag.id
    try {
      const { error } = await apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', {
        params: { path: { pack_id: id, tag_id: tag.id } },
      })
      if (error !== undefined) return toast(errorDetail(error, 'Ошибка'), 'err')
      if (packId.value === id && !tags.value.some((t) => t.id === tag.id)) tags.value = [...tags.value, tag]
      toast(`Тег «${tag.name}» добавлен ко всем семплам`, 'ok')
    } catch {
      toast('Ошибка', 'err')
    } finally {
      addingTag.value = null
    }
  }

  async function recalculate() {
    const id = packId.value
    if (!id) return
    // Slider steps carry float noise; the server gets the value the administrator sees.
    const value = Math.round(threshold.value * 100) / 100
    recalculating.value = true
    try {
      const { error } = await apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/tags/recalculate', {
        params: { path: { pack_id: id }, query: { global_thresh: value } },
      })
      if (error !== undefined) return toast(errorDetail(error, 'Ошибка'), 'err')
      toast(`Пересчёт поставлен в очередь (порог ${value.toFixed(2)})`, 'ok')
    } catch {
      toast('Ошибка', 'err')
    } finally {
      recalculating.value = false
    }
  }

  // The cover is extra: any failure leaves the pack as it was saved, without a message.
  async function storeCover(id: string, file: File) {
    const key = await uploadCoverPreferringWebp(id, file, 'admin')
    if (!key) return
    try {
      const { error } = await apiClient.PATCH('/api/v1/admin/sample-packs/{pack_id}', {
        params: { path: { pack_id: id } },
        body: { cover_path: key },
      })
      if (error === undefined) hooks.coverStored(id)
    } catch {
      // the pack keeps its previous cover
    }
  }

  async function save() {
    if (saving.value) return
    if (!title.value.trim()) return toast('Title required', 'err')
    const fields = { title: title.value.trim(), description: description.value.trim() || null }
    const file = coverFile.value
    const creating = packId.value === null
    saving.value = true
    try {
      let id = packId.value
      if (id) {
        const { error } = await apiClient.PATCH('/api/v1/admin/sample-packs/{pack_id}', { params: { path: { pack_id: id } }, body: fields })
        if (error !== undefined) return toast(errorDetail(error, 'Error'), 'err')
      } else {
        const { data, error } = await apiClient.POST('/api/v1/admin/sample-packs', { body: { ...fields, create_as_draft: false } })
        if (error !== undefined) return toast(errorDetail(error, 'Error'), 'err')
        id = data.id
      }
      if (file) await storeCover(id, file)
      toast(creating ? 'Pack created' : 'Pack updated', 'ok')
      close()
      hooks.saved()
    } catch {
      toast('Error', 'err')
    } finally {
      saving.value = false
    }
  }

  return {
    open,
    editing,
    title,
    description,
    coverFile,
    coverPreview,
    currentCover,
    saving,
    tags,
    tagGroups,
    tagsLoading,
    tagFilter,
    tagSearch,
    tagResults,
    tagResultsOpen,
    tagSearching,
    addingTag,
    removingTag,
    threshold,
    recalculating,
    chooseCover,
    openNew,
    openFor,
    close,
    removeTag,
    addTag,
    recalculate,
    save,
  }
}

export type PackEditor = ReturnType<typeof usePackEditor>
