/** "С нами с" date: the month written out and the year, in Russian; empty without a date. */
export function memberSince(createdAt: string | null | undefined): string {
  if (!createdAt) return ''
  const date = new Date(createdAt)
  if (Number.isNaN(date.getTime())) return ''
  return date.toLocaleDateString('ru-RU', { month: 'long', year: 'numeric' })
}
