import { apiClient } from '@/api/client'

// The short-lived address the server hands out for one sample's file, or null when refused.
export async function fetchDownloadUrl(sampleId: string): Promise<string | null> {
  const { data, error } = await apiClient.GET('/api/v1/samples/{sample_id}/download', {
    params: { path: { sample_id: sampleId } },
  })
  return error || !data?.download_url ? null : data.download_url
}
