import { ref } from 'vue'

export type AdminToastType = 'ok' | 'err' | 'info'

export interface AdminToast {
  id: number
  message: string
  type: AdminToastType
}

export const TOAST_LIFETIME_MS = 3500

// One list for every administrators' page, for the life of the page.
const toasts = ref<AdminToast[]>([])
let lastId = 0

function remove(id: number): void {
  toasts.value = toasts.value.filter((t) => t.id !== id)
}

function toast(message: string, type: AdminToastType = 'info'): void {
  const id = ++lastId
  toasts.value.push({ id, message, type })
  setTimeout(() => remove(id), TOAST_LIFETIME_MS)
}

export function useAdminToast() {
  return { toasts, toast, remove }
}
