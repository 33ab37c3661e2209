/** A job function name as words: underscores become spaces. */
export function jobFunctionName(name: string | null | undefined): string {
  return name ? name.replaceAll('_', ' ') : '—'
}

/** An enqueue time as local clock time in Russian form, with seconds. */
export function jobTime(text: string | null | undefined): string {
  if (!text) return '—'
  const at = new Date(text)
  if (Number.isNaN(at.getTime())) return '—'
  return at.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit', second: '2-digit' })
}
