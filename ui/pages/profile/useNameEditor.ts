import { ref } from 'vue'

/**
 * The profile's rename editor: opens with the current name, saves the trimmed name
 * (a blank one is not saved and the editor stays open) and closes once the save has
 * answered, whatever the answer.
 */
export function useNameEditor(currentName: () => string, save: (name: string) => Promise<unknown>) {
  const editing = ref(false)
  const draft = ref('')
  const saving = ref(false)

  function open(): void {
    draft.value = currentName()
    editing.value = true
  }

  function cancel(): void {
    editing.value = false
  }

  async function commit(): Promise<void> {
    const name = draft.value.trim()
    if (!name || saving.value) return
    saving.value = true
    try {
      await save(name)
    } catch {
      // A failed rename keeps the old name on screen; there is no message for it.
    } finally {
      saving.value = false
      editing.value = false
    }
  }

  return { editing, draft, saving, open, cancel, commit }
}
