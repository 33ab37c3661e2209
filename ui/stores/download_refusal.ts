import type { components } from '@/api/schema'

// Why the server refused a download address, as the refusal dialog shows it.
export type DownloadGateError = components['schemas']['DownloadRefusalReason']

// The same record as read off an answer, before any field is checked.
type RefusalReason = { [Field in keyof DownloadGateError]?: unknown }

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined
}

// The server's error body carries the reason in `detail` (a record, or plain text) or as the body itself.
export function refusalOf(body: unknown, status: number): DownloadGateError | null {
  const record = typeof body === 'object' && body !== null ? (body as { detail?: unknown; code?: unknown }) : null
  if (record && (record.detail || record.code)) {
    const reason = record.detail || record
    if (typeof reason !== 'object' || reason === null) return { code: 'unknown' }
    const { code, message, channel_link, link } = reason as RefusalReason
    return { code: text(code) ?? 'unknown', message: text(message), channel_link: text(channel_link), link: text(link) }
  }
  return status === 403 ? { code: 'forbidden', message: 'Download not allowed' } : null
}
