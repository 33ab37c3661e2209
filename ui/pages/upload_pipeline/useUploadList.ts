import { computed, ref } from 'vue'
import { errorDetail } from '@/api'
import { putToUploadUrlStatus } from '@/api/presigned_upload'
import { forEachWithWorkers } from '@/pages/admin/packs/limited_workers'
import { reencodeAsWav } from './reencode_as_wav'
import { guessSampleType } from './sample_type_guess'
import { titleFromFilename } from './sample_title'
import { screenAudioFiles, type RefusedFile } from './screen_audio_files'
import { VARIANT_RULES, type UploadVariant } from './upload_variant'
import { WIZARD_ENDPOINTS } from './wizard_endpoints'
import { withRetry } from './with_retry'

export type UploadStatus = 'queued' | 'uploading' | 'done' | 'error'

export interface UploadEntry {
  id: number
  file: File
  status: UploadStatus
  message: string
  sampleId: string | null
}

function failureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error)
  return text.replace(/^Error: /, '')
}

/**
 * The wizard's file list: screening, de-duplication, the run and its progress. A run keeps the variant's
 * number of uploads in flight (one for authors, four for administrators); entries finish in any order.
 */
export function useUploadList(variant: UploadVariant) {
  const rules = VARIANT_RULES[variant]
  const endpoints = WIZARD_ENDPOINTS[variant]
  const entries = ref<UploadEntry[]>([])
  const refused = ref<RefusedFile[]>([])
  const running = ref(false)
  const started = ref(false)
  let nextId = 0

  const doneCount = computed(() => entries.value.filter((e) => e.status === 'done').length)
  const percent = computed(() => (entries.value.length ? Math.round((doneCount.value / entries.value.length) * 100) : 0))
  const allFinished = computed(
    () => entries.value.length > 0 && entries.value.every((e) => e.status === 'done' || e.status === 'error'),
  )

  async function addFiles(candidates: File[]) {
    const { passed, refused: dropped } = await screenAudioFiles(candidates)
    refused.value = dropped
    const known = entries.value.map((e) => [e.file.name, e.file.size] as const)
    const fresh = passed.filter((file) => !known.some(([name, size]) => name === file.name && size === file.size))
    entries.value.push(...fresh.map((file) => ({ id: nextId++, file, status: 'queued' as const, message: '', sampleId: null })))
  }

  function remove(id: number) {
    entries.value = entries.value.filter((e) => e.id !== id || e.status === 'uploading')
  }

  async function uploadSample(file: File, picked: File, packId: string, entry: UploadEntry): Promise<void> {
    const { data: target, error } = await endpoints.sampleUploadUrl()
    if (error || !target) throw new Error(rules.uploadUrlFailure)
    const status = await putToUploadUrlStatus(target.upload_url, file, file.type || 'audio/wav')
    if (status < 200 || status >= 300) throw new Error(`S3: ${status}`)
    const created = await endpoints.createSample({
      title: titleFromFilename(picked.name, variant),
      file_path: target.object_key,
      sample_type: guessSampleType(picked.name),
      detect_key: true,
      tag_with_lite_tagger: true,
      lite_tag_pack_id: packId,
      lite_tag_global_thresh: rules.liteTagThreshold,
    })
    if (created.error || !created.data) throw new Error(errorDetail(created.error, 'Ошибка создания семпла'))
    entry.sampleId = created.data.id
    // The sample exists either way; a failed attachment shows in step 3's list, not here.
    await endpoints.attachSample(packId, created.data.id).catch(() => undefined)
  }

  async function uploadOne(entry: UploadEntry, packId: string) {
    entry.status = 'uploading'
    entry.message = 'Загрузка…'
    try {
      const file = await reencodeAsWav(entry.file, variant)
      await withRetry(() => uploadSample(file, entry.file, packId, entry))
      entry.status = 'done'
      entry.message = 'Загружен'
    } catch (error) {
      entry.status = 'error'
      entry.message = failureText(error)
    }
  }

  // Entries are reached through the reactive list, so that status changes redraw their rows.
  async function uploadAll(ids: number[], packId: string) {
    running.value = true
    try {
      await forEachWithWorkers(ids, rules.workers, async (id) => {
        const entry = entries.value.find((e) => e.id === id)
        if (entry) await uploadOne(entry, packId)
      })
    } finally {
      running.value = false
    }
  }

  /** Uploads the entries queued at this moment, in list order; one run at a time. */
  async function run(packId: string | null) {
    if (!packId || running.value) return
    started.value = true
    await uploadAll(entries.value.filter((e) => e.status === 'queued').map((e) => e.id), packId)
  }

  /** Uploads one failed entry again; the rest of the list stays as it is. */
  async function retry(id: number, packId: string | null) {
    const entry = entries.value.find((e) => e.id === id)
    if (!packId || running.value || entry?.status !== 'error') return
    await uploadAll([id], packId)
  }

  return { entries, refused, running, started, doneCount, percent, allFinished, addFiles, remove, run, retry }
}
