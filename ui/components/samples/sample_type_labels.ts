import type { SampleType } from './filter_model'

export const SAMPLE_TYPE_OPTIONS: { value: SampleType | null; label: string }[] = [
  { value: null, label: 'Все' },
  { value: 'loop', label: 'Loop' },
  { value: 'one_shot', label: 'One-shot' },
]

export function sampleTypeLabel(type: SampleType | null): string {
  return SAMPLE_TYPE_OPTIONS.find((o) => o.value === type)?.label ?? 'Все'
}
