export const PACK_CSV_COLUMNS = ['id', 'title', 'description', 'created_at', 'creator'] as const

export interface CsvPack {
  id: string
  title?: string | null
  description?: string | null
  created_at?: string | null
  created_by?: string | null
  creator?: { username?: string | null } | null
}

const BYTE_ORDER_MARK = '\uFEFF'

/** One field: quotes doubled, and the whole enclosed when it holds a separator, a quote or a line break. */
export function csvField(value: string | null | undefined): string {
  const text = (value ?? '').replaceAll('"', '""')
  return /[",\n\r]/.test(text) ? `"${text}"` : text
}

/** The packs as a CSV text for spreadsheets: byte order mark, comma separators, CR LF between lines, none after the last. */
export function packsCsv(packs: readonly CsvPack[]): string {
  const lines = [
    PACK_CSV_COLUMNS.join(','),
    ...packs.map((p) =>
      [p.id, p.title, p.description, p.created_at, p.creator?.username || p.created_by || ''].map(csvField).join(','),
    ),
  ]
  return BYTE_ORDER_MARK + lines.join('\r\n')
}

/** Today's date in UTC as YYYY-MM-DD, for the names of exported files. */
export function utcDate(now: Date): string {
  return now.toISOString().slice(0, 10)
}
