import { apiClient, errorDetail } from '@/api'

export interface ChannelCheckResult {
  can_verify: boolean
  channel_normalized?: string
  reason?: string
}

/** Asks whether the service's bot can check subscriptions to the channel; null when the field is blank. */
export async function checkChannel(text: string, fallback: string): Promise<ChannelCheckResult | null> {
  const channel = text.trim()
  if (!channel) return null
  try {
    const { data, error } = await apiClient.GET('/api/v1/me/telegram/check-channel', { params: { query: { channel } } })
    if (error || !data) return { can_verify: false, reason: errorDetail(error, fallback) }
    return { can_verify: data.can_verify ?? false, channel_normalized: data.channel_normalized, reason: data.reason }
  } catch {
    return { can_verify: false, reason: fallback }
  }
}
