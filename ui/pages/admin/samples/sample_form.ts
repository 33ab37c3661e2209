import type { Sample, Tag } from '@/stores/catalog_types'

export type SampleType = Sample['sample_type']
export const SAMPLE_TYPES: readonly SampleType[] = ['loop', 'one_shot', 'preset']
export type TypeFilter = 'all' | SampleType
export type TagCategory = Tag['category']

export const TYPE_LABELS: Record<TypeFilter, string> = { all: 'All', loop: 'Loop', one_shot: 'One-shot', preset: 'Preset' }

/** What the sample editor holds while it is open; `sampleId` null means a new sample. */
export interface SampleForm {
  sampleId: string | null
  title: string
  description: string
  sampleType: SampleType
  /** The number field's value: a number, or '' while it is empty. */
  bpm: number | string
  key: string
  tagIds: number[]
  file: File | null
  tagText: string
  newTagCategory: TagCategory
}

export function blankForm(): SampleForm {
  return { sampleId: null, title: '', description: '', sampleType: 'loop', bpm: '', key: '', tagIds: [], file: null, tagText: '', newTagCategory: 'other' }
}

export function formFor(sample: Sample): SampleForm {
  return {
    ...blankForm(),
    sampleId: sample.id,
    title: sample.title ?? '',
    description: sample.description ?? '',
    sampleType: sample.sample_type,
    bpm: sample.bpm ?? '',
    key: sample.key ?? '',
    tagIds: (sample.tags ?? []).map((t) => t.id),
  }
}

const orNull = (text: string) => text.trim() || null

function bpmOf(value: number | string): number | null {
  const text = String(value).trim()
  return text === '' ? null : Number(text)
}

export function updateBody(form: SampleForm) {
  return {
    title: form.title.trim(),
    description: orNull(form.description),
    sample_type: form.sampleType,
    tag_ids: [...form.tagIds],
    bpm: bpmOf(form.bpm),
    key: orNull(form.key),
  }
}

export function createBody(form: SampleForm, objectKey: string) {
  return {
    title: form.title.trim(),
    description: orNull(form.description),
    file_path: objectKey,
    sample_type: form.sampleType,
    tag_ids: form.tagIds.length ? [...form.tagIds] : null,
    detect_key: true,
    tag_with_lite_tagger: false,
    lite_tag_global_thresh: 0.35,
  }
}

/** Tags whose name holds the text, any letter case; all of them for a blank text. */
export function matchingTags(tags: readonly Tag[], text: string): Tag[] {
  const wanted = text.trim().toLowerCase()
  return wanted ? tags.filter((t) => t.name.toLowerCase().includes(wanted)) : [...tags]
}

/** A new tag is offered only for a name no tag has yet, ignoring letter case. */
export function offersNewTag(tags: readonly Tag[], text: string): boolean {
  const wanted = text.trim().toLowerCase()
  return wanted !== '' && !tags.some((t) => t.name.toLowerCase() === wanted)
}

export function toggled(ids: readonly number[], id: number): number[] {
  return ids.includes(id) ? ids.filter((i) => i !== id) : [...ids, id]
}
