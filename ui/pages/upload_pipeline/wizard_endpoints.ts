import { apiClient } from '@/api'
import type { components } from '@/api/schema'
import type { UploadVariant } from './upload_variant'

type Schemas = components['schemas']
export type ChatRequest = Schemas['ChatCompletionRequest']
export type UploadAddress = Schemas['UploadAddress']

export interface NewPack {
  title: string
  description: string | null
  telegram_channel?: string
}

export interface NewSample {
  title: string
  file_path: string
  sample_type: Schemas['SampleType']
  detect_key: boolean
  tag_with_lite_tagger: boolean
  lite_tag_pack_id: string
  lite_tag_global_thresh: number
}

/** What the client answers: the record, or the server's error body. */
type Answer<T> = Promise<{ data?: T; error?: unknown }>

/** The server calls of the pack wizard that differ between authors and administrators. */
export interface WizardEndpoints {
  createPack(pack: NewPack): Answer<{ id: string }>
  setCover(packId: string, objectKey: string): Answer<unknown>
  sampleUploadUrl(): Answer<UploadAddress>
  createSample(sample: NewSample): Answer<{ id: string }>
  attachSample(packId: string, sampleId: string): Answer<unknown>
  addPackTag(packId: string, tagId: number): Answer<unknown>
  removePackTag(packId: string, tagId: number): Answer<unknown>
  recalculateTags(packId: string, threshold: number): Answer<unknown>
  chat(body: ChatRequest): Answer<Schemas['ChatCompletion']>
}

const pack = (packId: string) => ({ params: { path: { pack_id: packId } } })
const packTag = (packId: string, tagId: number) => ({ params: { path: { pack_id: packId, tag_id: tagId } } })

const creator: WizardEndpoints = {
  createPack: (body) => apiClient.POST('/api/v1/me/packs', { body }),
  setCover: (packId, key) => apiClient.PATCH('/api/v1/me/packs/{pack_id}', { ...pack(packId), body: { cover_path: key } }),
  sampleUploadUrl: () => apiClient.POST('/api/v1/me/samples/upload-url'),
  createSample: (body) => apiClient.POST('/api/v1/me/samples', { body }),
  attachSample: (packId, id) => apiClient.POST('/api/v1/me/packs/{pack_id}/samples', { ...pack(packId), body: { sample_ids: [id] } }),
  addPackTag: (packId, tagId) => apiClient.POST('/api/v1/me/packs/{pack_id}/tags/{tag_id}', packTag(packId, tagId)),
  removePackTag: (packId, tagId) => apiClient.DELETE('/api/v1/me/packs/{pack_id}/tags/{tag_id}', packTag(packId, tagId)),
  recalculateTags: (packId, threshold) =>
    apiClient.POST('/api/v1/me/packs/{pack_id}/tags/recalculate', {
      params: { path: { pack_id: packId }, query: { global_thresh: threshold } },
    }),
  chat: (body) => apiClient.POST('/api/v1/me/llm/openrouter/v1/chat/completions', { body }),
}

// Administrators' packs start as drafts too: they go live only when published from step 3.
const admin: WizardEndpoints = {
  createPack: (body) => apiClient.POST('/api/v1/admin/sample-packs', { body: { ...body, create_as_draft: true } }),
  setCover: (packId, key) => apiClient.PATCH('/api/v1/admin/sample-packs/{pack_id}', { ...pack(packId), body: { cover_path: key } }),
  sampleUploadUrl: () => apiClient.POST('/api/v1/admin/samples/upload-url'),
  createSample: (body) => apiClient.POST('/api/v1/admin/samples', { body }),
  attachSample: (packId, id) =>
    apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/samples', { ...pack(packId), body: { sample_ids: [id] } }),
  addPackTag: (packId, tagId) => apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', packTag(packId, tagId)),
  removePackTag: (packId, tagId) => apiClient.DELETE('/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', packTag(packId, tagId)),
  recalculateTags: (packId, threshold) =>
    apiClient.POST('/api/v1/admin/sample-packs/{pack_id}/tags/recalculate', {
      params: { path: { pack_id: packId }, query: { global_thresh: threshold } },
    }),
  chat: (body) => apiClient.POST('/api/v1/admin/llm/openrouter/v1/chat/completions', { body }),
}

export const WIZARD_ENDPOINTS: Record<UploadVariant, WizardEndpoints> = { creator, admin }
