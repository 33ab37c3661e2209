import { ref, type Ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import { putToUploadUrlStatus } from '@/api/presigned_upload'
import { useAdminToast } from '@/app/admin/useAdminToast'
import type { Sample, Tag } from '@/stores/catalog_types'
import { blankForm, createBody, formFor, updateBody, type SampleForm } from './sample_form'

/** Uploads the chosen file and makes the sample of it; throws the text that follows "Error: ". */
async function createSample(form: SampleForm, file: File): Promise<void> {
  const { data: target } = await apiClient.POST('/api/v1/admin/samples/upload-url')
  if (!target) throw new Error('Upload URL failed')
  const status = await putToUploadUrlStatus(target.upload_url, file, file.type)
  if (status < 200 || status >= 300) throw new Error('S3 upload failed')
  const { data, error } = await apiClient.POST('/api/v1/admin/samples', { body: createBody(form, target.object_key) })
  if (!data) throw new Error(errorDetail(error, 'Error'))
}

/** The sample editor: a new sample with its audio file, or the metadata and tags of one. */
export function useSampleEditor(allTags: Ref<Tag[]>, afterSave: () => unknown) {
  const { toast } = useAdminToast()
  const open = ref(false)
  const form = ref<SampleForm>(blankForm())
  const saving = ref(false)
  const creatingTag = ref(false)

  function openNew() {
    form.value = blankForm()
    open.value = true
  }
  function openFor(sample: Sample) {
    form.value = formFor(sample)
    open.value = true
  }

  function saved(text: string) {
    toast(text, 'ok')
    open.value = false
    void afterSave()
  }

  async function update(sampleId: string) {
    try {
      const { data, error } = await apiClient.PATCH('/api/v1/admin/samples/{sample_id}', {
        params: { path: { sample_id: sampleId } },
        body: updateBody(form.value),
      })
      if (!data) return toast(errorDetail(error, 'Error'), 'err')
      saved('Sample updated')
    } catch {
      toast('Error', 'err')
    }
  }

  async function create(file: File) {
    try {
      await createSample(form.value, file)
      saved('Sample created')
    } catch (thrown) {
      toast(`Error: ${thrown instanceof Error ? thrown.message : String(thrown)}`, 'err')
    }
  }

  async function save() {
    if (saving.value) return
    if (!form.value.title.trim()) return toast('Title required', 'err')
    const { sampleId, file } = form.value
    if (sampleId === null && !file) return toast('Select audio file', 'err')
    saving.value = true
    try {
      await (sampleId !== null ? update(sampleId) : create(file!))
    } finally {
      saving.value = false
    }
  }

  async function createTag() {
    const name = form.value.tagText.trim()
    if (!name || creatingTag.value) return
    creatingTag.value = true
    try {
      const { data, error } = await apiClient.POST('/api/v1/admin/tags', { body: { name, category: form.value.newTagCategory } })
      if (!data) return toast(errorDetail(error, 'Error'), 'err')
      if (!allTags.value.some((t) => t.id === data.id)) allTags.value = [data, ...allTags.value]
      if (!form.value.tagIds.includes(data.id)) form.value.tagIds = [...form.value.tagIds, data.id]
      form.value.tagText = ''
      toast('Tag created', 'ok')
    } catch {
      toast('Error', 'err')
    } finally {
      creatingTag.value = false
    }
  }

  return { open, form, saving, creatingTag, openNew, openFor, save, createTag }
}
