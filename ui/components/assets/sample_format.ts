const pad = (n: number) => String(n).padStart(2, '0')

export function displayTitle(title: string | undefined | null): string {
  return (title ?? '').replaceAll('_', ' ')
}

// Row length: two-digit minutes and seconds, "00:00" when unknown.
export function formatLength(seconds: number | undefined | null): string {
  const s = Math.max(0, Math.floor(seconds ?? 0))
  return `${pad(Math.floor(s / 60))}:${pad(s % 60)}`
}

// Dock times: whole minutes without a leading zero.
export function formatClock(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0))
  return `${Math.floor(s / 60)}:${pad(s % 60)}`
}

// The table's small badge: the stored file's extension (titles carry none), else the
// text after the title's last dot, upper-cased.
export function fileBadge(sample: { title?: string; file_path?: string }): string {
  const path = sample.file_path ?? ''
  const dot = path.lastIndexOf('.')
  if (dot >= 0 && dot > path.lastIndexOf('/')) return path.slice(dot + 1).toUpperCase()
  const title = sample.title ?? ''
  const titleDot = title.lastIndexOf('.')
  return (titleDot >= 0 ? title.slice(titleDot + 1) : title).toUpperCase()
}

export function countWord(count: number, forms: readonly [string, string, string]): string {
  if (count === 1) return forms[0]
  if (count >= 2 && count <= 4) return forms[1]
  return forms[2]
}
