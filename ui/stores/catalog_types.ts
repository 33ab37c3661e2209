import type { components } from '@/api/schema'

type Schemas = components['schemas']

// The catalogue records as the contract gives them.
export type Tag = Schemas['Tag']
export type SamplePackSummary = Schemas['PackSummary']
export type Sample = Schemas['Sample']
export type SamplePack = Schemas['SamplePack']
export type SamplePage = Schemas['SamplePage']

export const TAG_CATEGORIES = [
  { category: 'genre', label: 'Жанр' },
  { category: 'instrument', label: 'Инструмент' },
  { category: 'mood', label: 'Настроение' },
  { category: 'character', label: 'Характер' },
  { category: 'other', label: 'Другое' },
] as const
