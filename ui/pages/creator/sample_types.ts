import type { SampleKind } from '@/pages/upload_pipeline/sample_type_guess'

export const SAMPLE_KIND_OPTIONS: { value: SampleKind; label: string }[] = [
  { value: 'loop', label: 'Loop' },
  { value: 'one_shot', label: 'One-shot' },
  { value: 'preset', label: 'Preset' },
]
