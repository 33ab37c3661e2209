// The catalogue records as the UI reads them; every field may be missing from an answer.
export interface Tag {
  id: number
  name: string
  category: string
  approved_sample_count?: number
  total_sample_count?: number
}

export interface SamplePackSummary {
  id: string
  title: string
  cover_url?: string | null
}

export interface Sample {
  id: string
  title?: string
  description?: string | null
  sample_type?: string
  bpm?: number | null
  key?: string | null
  duration_seconds?: number
  waveform_peaks?: number[]
  stream_url?: string
  file_path?: string
  filename?: string
  /** The audio file's length in bytes and SHA-256, when the service knows them. */
  file_size?: number
  sha256?: string
  sample_pack?: SamplePackSummary | null
  tags?: Tag[]
  is_favorite?: boolean
  processing_status?: string
}

export interface SamplePack {
  id: string
  title: string
  description?: string | null
  cover_url?: string | null
  creator_username?: string | null
  created_by?: string
  creator?: { username?: string }
  moderation_status?: string
  created_at?: string
  cover_path?: string
  telegram_channel?: string | null
  sample_count?: number
  samples?: Sample[]
}

export const TAG_CATEGORIES = [
  { category: 'genre', label: 'Жанр' },
  { category: 'instrument', label: 'Инструмент' },
  { category: 'mood', label: 'Настроение' },
  { category: 'character', label: 'Характер' },
  { category: 'other', label: 'Другое' },
] as const
