import { computed, ref } from 'vue'
import { apiClient, errorDetail } from '@/api'
import { useAdminToast } from '@/app/admin/useAdminToast'
import type { UserSummary } from '@/components/admin/UserSearchField.vue'
import { offerFile, scanPacks } from './pack_scan'
import { utcDate } from './pack_csv'
import { dealRoundRobin, shuffled, type RedistributionFailure } from './redistribution'

/** Moving all packs of some users to others at random; it outlives its dialog and ends early only on a stop. */
export function useRedistribution(onFinished: () => void) {
  const { toast } = useAdminToast()
  const sources = ref<UserSummary[]>([])
  const chosenRecipients = ref<UserSummary[]>([])
  const sameAsSources = ref(true)
  const previewCount = ref<number | null>(null)
  const counting = ref(false)
  const running = ref(false)
  const stopRequested = ref(false)
  const done = ref(0)
  const total = ref(0)
  const lastResult = ref<{ ok: number; failed: number } | null>(null)
  const failures = ref<RedistributionFailure[]>([])

  const recipients = computed(() => (sameAsSources.value ? sources.value : chosenRecipients.value))
  const enoughPeople = computed(() => sources.value.length >= 1 && recipients.value.length >= 2)
  const canRun = computed(() => !running.value && enoughPeople.value)

  async function sourcePacks() {
    const ids = new Set(sources.value.map((s) => s.id))
    const { packs, error } = await scanPacks()
    if (error !== undefined) throw new Error(error || 'Error')
    return packs.filter((p) => p.created_by && ids.has(p.created_by))
  }

  async function preview() {
    counting.value = true
    try {
      previewCount.value = (await sourcePacks()).length
    } catch (e) {
      toast((e as Error).message, 'err')
    } finally {
      counting.value = false
    }
  }

  async function run() {
    if (sources.value.length < 1) return toast('Выберите минимум 1 источника', 'err')
    if (recipients.value.length < 2) return toast('Выберите минимум 2 получателя', 'err')
    running.value = true
    stopRequested.value = false
    done.value = 0
    total.value = 0
    lastResult.value = null
    failures.value = []
    try {
      const packs = await sourcePacks()
      if (!packs.length) return toast('У выбранных пользователей нет паков', 'err')
      const order = shuffled(packs)
      total.value = order.length
      const to = recipients.value.map((r) => r.id)
      const result = await dealRoundRobin(
        order,
        to,
        async (packId, userId) => {
          const { error } = await apiClient.PATCH('/api/v1/admin/sample-packs/{pack_id}/author', {
            params: { path: { pack_id: packId } },
            body: { user_id: userId },
          })
          return error === undefined ? null : errorDetail(error, 'Error')
        },
        { stopRequested: () => stopRequested.value, onProgress: (n) => (done.value = n) },
      )
      lastResult.value = { ok: result.ok, failed: result.failed }
      failures.value = result.failures
      if (result.stopped) toast(`Остановлено: ${result.done}/${result.total}`, 'err')
      else toast(`${result.ok} ок · ${result.failed} ошибок · всего ${result.total}`, result.failed ? 'err' : 'ok')
      onFinished()
    } catch (e) {
      toast((e as Error).message, 'err')
    } finally {
      running.value = false
      done.value = 0
      total.value = 0
    }
  }

  function stop() {
    stopRequested.value = true
  }

  function downloadFailures() {
    offerFile(
      JSON.stringify(failures.value, null, 2),
      'application/json;charset=utf-8',
      `packs-redistribution-errors-${utcDate(new Date())}.json`,
    )
  }

  return {
    sources,
    chosenRecipients,
    sameAsSources,
    recipients,
    previewCount,
    counting,
    running,
    done,
    total,
    lastResult,
    failures,
    enoughPeople,
    canRun,
    preview,
    run,
    stop,
    downloadFailures,
  }
}

export type Redistribution = ReturnType<typeof useRedistribution>
