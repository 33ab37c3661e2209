import type { Sample, SamplePack } from './catalog_types'

// Whole contract records for tests: the fields a test names, neutral values for the rest.
export function sampleRecord(fields: Partial<Sample> & Pick<Sample, 'id'>): Sample {
  return { title: '', sample_type: 'one_shot', duration_seconds: 0, waveform_peaks: [], tags: [], is_favorite: false, ...fields }
}

export function packRecord(fields: Partial<SamplePack> & Pick<SamplePack, 'id'>): SamplePack {
  return {
    title: '',
    description: null,
    cover_url: null,
    creator_username: null,
    moderation_status: 'draft',
    created_at: '2026-01-01T00:00:00Z',
    ...fields,
  }
}
