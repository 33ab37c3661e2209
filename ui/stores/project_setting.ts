import { computed } from 'vue'
import { defineStore } from 'pinia'
import { useLocalStorage } from '@vueuse/core'
import { clampBpm, parseKey, type ProjectSetting } from '@/components/player/preview_tuning'

const DEFAULT_BPM = 120
const DEFAULT_KEY = 'Am'

// The producer's project tempo and key, and whether previews play in them. Kept in web storage,
// which also carries each change to the other windows.
export const useProjectSettingStore = defineStore('project-setting', () => {
  const storedBpm = useLocalStorage('project-bpm', DEFAULT_BPM)
  const storedKey = useLocalStorage('project-key', DEFAULT_KEY)
  const previewEnabled = useLocalStorage('project-preview-tuning', false)

  // Another window or a hand edit may leave anything in storage.
  const bpm = computed(() => (Number.isFinite(Number(storedBpm.value)) ? clampBpm(Number(storedBpm.value)) : DEFAULT_BPM))
  const key = computed(() => (parseKey(storedKey.value) ? storedKey.value : DEFAULT_KEY))
  const setting = computed<ProjectSetting>(() => ({ bpm: bpm.value, key: key.value }))

  function setBpm(value: number) {
    if (Number.isFinite(value)) storedBpm.value = clampBpm(value)
  }

  function setKey(value: string) {
    if (parseKey(value)) storedKey.value = value
  }

  function setPreviewEnabled(on: boolean) {
    previewEnabled.value = on
  }

  return { bpm, key, setting, previewEnabled, setBpm, setKey, setPreviewEnabled }
})
