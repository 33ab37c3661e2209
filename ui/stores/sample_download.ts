import { ref } from 'vue'
import { apiClient } from '@/api/client'
import { browserFileName } from '@/adapters/file_names'
import { saveBlob } from '@/adapters/save_blob'
import { readStored, writeStored } from '@/adapters/web_storage'
import type { Sample } from './catalog_types'
import { refusalOf, type DownloadGateError } from './download_refusal'

export const DISCLAIMER_KEY = 'vantix_download_disclaimer_accepted'

interface PendingDownload {
  sampleId: string
  suggestedFilename?: string
}

function disclaimerAccepted(): boolean {
  // Unreadable storage must not block the download.
  return readStored(DISCLAIMER_KEY, 'true') === 'true'
}

// The browser download half of the "sample" store and the state of the three download dialogs.
export function useSampleDownloads() {
  const showDownloadDisclaimer = ref(false)
  const pendingDownload = ref<PendingDownload | null>(null)
  const downloadGateError = ref<DownloadGateError | null>(null)
  const pendingDownloadAfterGate = ref<PendingDownload | null>(null)
  const showDragRequiresDownload = ref(false)
  const pendingDragSampleId = ref<string | null>(null)
  // The row's record, so the desktop can queue the sample rather than hand it to the web view.
  const pendingDragSample = ref<Sample | null>(null)
  // Samples whose browser download runs now: their rows spin, and another click starts nothing.
  const downloadingIds = ref<string[]>([])

  function isDownloading(sampleId: string): boolean {
    return downloadingIds.value.includes(sampleId)
  }

  async function downloadSample(sampleId: string, suggestedFilename?: string): Promise<string | undefined> {
    if (isDownloading(sampleId)) return undefined
    clearDownloadGateError()
    downloadingIds.value = [...downloadingIds.value, sampleId]
    try {
      return await fetchAndSave(sampleId, suggestedFilename)
    } finally {
      downloadingIds.value = downloadingIds.value.filter((id) => id !== sampleId)
    }
  }

  async function fetchAndSave(sampleId: string, suggestedFilename?: string): Promise<string | undefined> {
    const { data, error, response } = await apiClient.GET('/api/v1/samples/{sample_id}/download', {
      params: { path: { sample_id: sampleId } },
    })
    // An error answer without a body (a bare 403) comes with no error object at all.
    if (error !== undefined || !response.ok) {
      const refusal = refusalOf(error, response.status)
      if (refusal) {
        downloadGateError.value = refusal
        pendingDownloadAfterGate.value = { sampleId, suggestedFilename }
      }
      return undefined
    }
    if (!data?.download_url) return undefined
    const file = await fetch(data.download_url, { mode: 'cors' })
    if (!file.ok) return undefined
    saveBlob(await file.blob(), browserFileName(sampleId, suggestedFilename))
    return data.download_url
  }

  async function requestDownload(sampleId: string, suggestedFilename?: string): Promise<void> {
    if (disclaimerAccepted()) {
      await downloadSample(sampleId, suggestedFilename)
      return
    }
    pendingDownload.value = { sampleId, suggestedFilename }
    showDownloadDisclaimer.value = true
  }

  async function acceptDownloadDisclaimer(): Promise<void> {
    // Not remembered when storage refuses: the disclaimer shows again next time.
    writeStored(DISCLAIMER_KEY, 'true')
    showDownloadDisclaimer.value = false
    const pending = pendingDownload.value
    pendingDownload.value = null
    if (pending) await downloadSample(pending.sampleId, pending.suggestedFilename)
  }

  function dismissDownloadDisclaimer(): void {
    showDownloadDisclaimer.value = false
    pendingDownload.value = null
  }

  function clearDownloadGateError(): void {
    downloadGateError.value = null
    pendingDownloadAfterGate.value = null
  }

  async function retryDownloadAfterGate(): Promise<void> {
    const pending = pendingDownloadAfterGate.value
    clearDownloadGateError()
    if (pending) await downloadSample(pending.sampleId, pending.suggestedFilename)
  }

  function showDragRequiresDownloadDialog(sampleId: string, sample: Sample | null = null): void {
    pendingDragSampleId.value = sampleId
    pendingDragSample.value = sample
    showDragRequiresDownload.value = true
  }

  function dismissDragRequiresDownloadDialog(): void {
    showDragRequiresDownload.value = false
    pendingDragSampleId.value = null
    pendingDragSample.value = null
  }

  function downloadAndDrag(): void {
    const sampleId = pendingDragSampleId.value
    dismissDragRequiresDownloadDialog()
    if (sampleId) void requestDownload(sampleId)
  }

  return {
    showDownloadDisclaimer,
    pendingDownload,
    downloadGateError,
    pendingDownloadAfterGate,
    showDragRequiresDownload,
    pendingDragSampleId,
    pendingDragSample,
    downloadingIds,
    isDownloading,
    downloadSample,
    requestDownload,
    acceptDownloadDisclaimer,
    dismissDownloadDisclaimer,
    clearDownloadGateError,
    retryDownloadAfterGate,
    showDragRequiresDownloadDialog,
    dismissDragRequiresDownloadDialog,
    downloadAndDrag,
  }
}
