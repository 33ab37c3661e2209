import { computed, ref } from 'vue'
import { relaunch } from '@/shell/process'
import { checkForUpdate, downloadAndInstall } from '@/shell/updater'

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure)
}

/**
 * The desktop update offer: a first check that only logs its failures, "later" for the
 * rest of the run, and an install that checks again, installs and restarts, or brings the
 * offer back with the failure's text.
 */
export function useDesktopUpdate() {
  const offered = ref(false)
  const version = ref('')
  const notes = ref('')
  const installing = ref(false)
  const error = ref('')

  const bannerVisible = computed(() => offered.value && !installing.value)

  async function check(): Promise<void> {
    try {
      const update = await checkForUpdate()
      if (!update?.available) return
      version.value = update.version
      notes.value = update.body ?? ''
      offered.value = true
    } catch (failure) {
      console.warn('[updater] update check failed:', failure)
    }
  }

  function later(): void {
    offered.value = false
  }

  async function install(): Promise<void> {
    installing.value = true
    error.value = ''
    try {
      const update = await checkForUpdate()
      if (!update?.available) {
        installing.value = false
        return
      }
      await downloadAndInstall(update)
      await relaunch()
    } catch (failure) {
      error.value = failureText(failure)
      installing.value = false
    }
  }

  return { offered, version, notes, installing, error, bannerVisible, check, later, install }
}
