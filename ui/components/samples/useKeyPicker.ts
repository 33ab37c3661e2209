import { ref, watch, type Ref } from 'vue'

export type KeyMode = 'major' | 'minor'

export function splitKey(key: string | null): { note: string | null; mode: KeyMode | null } {
  if (!key) return { note: null, mode: null }
  return key.endsWith('m') ? { note: key.slice(0, -1), mode: 'minor' } : { note: key, mode: 'major' }
}

// The key filter is a note plus a mode; the filter value exists only when both are chosen.
export function useKeyPicker(key: Ref<string | null>) {
  const note = ref<string | null>(null)
  const mode = ref<KeyMode | null>(null)

  function follow(value: string | null) {
    if (value === null && note.value === null) return // keep a mode chosen before any note
    const parts = splitKey(value)
    note.value = parts.note
    mode.value = parts.mode
  }
  follow(key.value)
  watch(key, follow)

  function write() {
    key.value = note.value && mode.value ? note.value + (mode.value === 'minor' ? 'm' : '') : null
  }

  function pickNote(value: string) {
    note.value = value
    mode.value ??= 'major'
    write()
  }

  function pickMode(value: KeyMode) {
    mode.value = value
    write()
  }

  function clear() {
    note.value = null
    mode.value = null
    key.value = null
  }

  return { note, mode, pickNote, pickMode, clear }
}
