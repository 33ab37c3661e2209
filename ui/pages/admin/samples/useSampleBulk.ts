import { ref, type Ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'
import { displayTitle } from '@/components/assets/sample_format'
import type { Sample } from '@/stores/catalog_types'
import { runAllAtOnce, runOneAtATime, type BulkAction, type BulkFailure, type BulkItem } from './bulk_runner'
import type { SampleType } from './sample_form'

export const DELETE_PAUSE_MS = 200

export interface BulkReport {
  heading: string
  failures: BulkFailure[]
}

const pause = () => new Promise<void>((resolve) => setTimeout(resolve, DELETE_PAUSE_MS))

async function deleteSample(id: string): Promise<string | null> {
  const { error, response } = await apiClient.DELETE('/api/v1/admin/samples/{sample_id}', { params: { path: { sample_id: id } } })
  return response.ok ? null : errorDetail(error, `HTTP ${response.status}`)
}

function typeChange(sampleType: SampleType): BulkAction {
  return async (id) => {
    const { error, response } = await apiClient.PATCH('/api/v1/admin/samples/{sample_id}', {
      params: { path: { sample_id: id } },
      body: { sample_type: sampleType },
    })
    return response.ok ? null : errorDetail(error, `HTTP ${response.status}`)
  }
}

/**
 * The selection of a sample list and what is done to all of it at once. Each refused sample is
 * listed with the server's reason; the others go on.
 */
export function useSampleBulk(samples: Ref<Sample[]>, afterRun: () => unknown) {
  const { toast } = useAdminToast()
  const selected = ref<string[]>([])
  const done = ref(0)
  const total = ref(0)
  const deleting = ref(false)
  const changingType = ref(false)
  const typeDialogOpen = ref(false)
  const bulkType = ref<SampleType>('loop')
  const report = ref<BulkReport | null>(null)

  function select(id: string, on: boolean) {
    if (on && !selected.value.includes(id)) selected.value = [...selected.value, id]
    else if (!on) selected.value = selected.value.filter((s) => s !== id)
  }
  function selectLoaded() {
    const chosen = new Set(selected.value)
    selected.value = [...selected.value, ...samples.value.map((s) => s.id).filter((id) => !chosen.has(id))]
  }
  function clear() {
    selected.value = []
  }

  function chosenItems(): BulkItem[] {
    const titles = new Map(samples.value.map((s) => [s.id, displayTitle(s.title) || s.id]))
    return selected.value.map((id) => ({ id, title: titles.get(id) ?? id }))
  }

  function finish(items: BulkItem[], failures: BulkFailure[], success: (count: number) => string, heading: string) {
    const succeeded = items.length - failures.length
    if (succeeded) toast(success(succeeded), 'ok')
    if (failures.length) toast(`${heading}: ${failures.length}`, 'err')
    report.value = failures.length ? { heading, failures } : null
    clear()
    void afterRun()
  }

  async function deleteSelected() {
    const items = chosenItems()
    if (!items.length || deleting.value) return
    if (!window.confirm(`Удалить ${items.length} сэмплов?`)) return
    deleting.value = true
    report.value = null
    done.value = 0
    total.value = items.length
    try {
      const failures = await runOneAtATime(items, deleteSample, { pause, onProgress: (n) => (done.value = n) })
      finish(items, failures, (n) => `Удалено ${n} сэмплов`, 'Не удалось удалить')
    } finally {
      deleting.value = false
      done.value = total.value = 0
    }
  }

  async function changeTypeOfSelected() {
    const items = chosenItems()
    if (!items.length || changingType.value) return
    changingType.value = true
    report.value = null
    try {
      const failures = await runAllAtOnce(items, typeChange(bulkType.value))
      typeDialogOpen.value = false
      finish(items, failures, (n) => `Обновлено ${n} сэмплов`, 'Не удалось изменить тип')
    } finally {
      changingType.value = false
    }
  }

  return { selected, select, selectLoaded, clear, done, total, deleting, changingType, typeDialogOpen, bulkType, report, deleteSelected, changeTypeOfSelected }
}
