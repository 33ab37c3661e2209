import { computed, ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import { putToUploadUrlStatus } from '@/api/presigned_upload'
import { reencodeAsWav } from '@/pages/upload_pipeline/reencode_as_wav'
import { guessSampleType } from '@/pages/upload_pipeline/sample_type_guess'
import { titleFromFilename } from '@/pages/upload_pipeline/sample_title'
import { screenAudioFiles, type RefusedFile } from '@/pages/upload_pipeline/screen_audio_files'
import { withRetry } from '@/pages/upload_pipeline/with_retry'

export type UploadStatus = 'queued' | 'uploading' | 'done' | 'error'

export interface UploadEntry {
  id: number
  file: File
  status: UploadStatus
  message: string
  sampleId: string | null
}

export const LITE_TAG_THRESHOLD = 0.35

function failureText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error)
  return text.replace(/^Error: /, '')
}

async function uploadSample(file: File, picked: File, packId: string, entry: UploadEntry): Promise<void> {
  const { data: target, error } = await apiClient.POST('/api/v1/me/samples/upload-url')
  if (error || !target) throw new Error('Ошибка получения URL')
  const status = await putToUploadUrlStatus(target.upload_url, file, file.type || 'audio/wav')
  if (status < 200 || status >= 300) throw new Error(`S3: ${status}`)
  const created = await apiClient.POST('/api/v1/me/samples', {
    body: {
      title: titleFromFilename(picked.name, 'creator'),
      file_path: target.object_key,
      sample_type: guessSampleType(picked.name),
      detect_key: true,
      tag_with_lite_tagger: true,
      lite_tag_pack_id: packId,
      lite_tag_global_thresh: LITE_TAG_THRESHOLD,
    },
  })
  if (created.error || !created.data) throw new Error(errorDetail(created.error, 'Ошибка создания семпла'))
  entry.sampleId = created.data.id
  // The sample exists either way; a failed attachment shows in step 3's list, not here.
  await apiClient
    .POST('/api/v1/me/packs/{pack_id}/samples', {
      params: { path: { pack_id: packId } },
      body: { sample_ids: [created.data.id] },
    })
    .catch(() => undefined)
}

/** The wizard's file list: screening, de-duplication, the one-at-a-time run and its progress. */
export function useUploadList() {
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

  async function uploadOne(entry: UploadEntry, packId: string) {
    entry.status = 'uploading'
    entry.message = 'Загрузка…'
    try {
      const file = await reencodeAsWav(entry.file, 'creator')
      await withRetry(() => uploadSample(file, entry.file, packId, entry))
      entry.status = 'done'
      entry.message = 'Загружен'
    } catch (error) {
      entry.status = 'error'
      entry.message = failureText(error)
    }
  }

  async function run(packId: string | null) {
    if (!packId || running.value) return
    running.value = true
    started.value = true
    try {
      for (const entry of entries.value.filter((e) => e.status === 'queued')) {
        if (entries.value.includes(entry)) await uploadOne(entry, packId)
      }
    } finally {
      running.value = false
    }
  }

  /** Uploads one failed entry again; the rest of the list stays as it is. */
  async function retry(id: number, packId: string | null) {
    const entry = entries.value.find((e) => e.id === id)
    if (!packId || running.value || entry?.status !== 'error') return
    running.value = true
    try {
      await uploadOne(entry, packId)
    } finally {
      running.value = false
    }
  }

  return { entries, refused, running, started, doneCount, percent, allFinished, addFiles, remove, run, retry }
}
