import { describe, expect, it } from 'vitest'
import { sampleRecord } from '@/stores/catalog_records'
import type { Tag } from '@/stores/catalog_types'
import { blankForm, createBody, formFor, matchingTags, offersNewTag, toggled, updateBody } from './sample_form'

const tags: Tag[] = [
  { id: 1, name: 'Trap', category: 'genre' },
  { id: 2, name: 'Пианино', category: 'instrument' },
  { id: 3, name: 'dark trap', category: 'mood' },
]

describe('updateBody', () => {
  it.each([
    ['', null],
    ['  ', null],
    [0, 0],
    ['0', 0],
    [120, 120],
    ['92.5', 92.5],
  ])('saves the BPM field %o as %o', (bpm, saved) => {
    expect(updateBody({ ...blankForm(), title: 'x', bpm }).bpm).toBe(saved)
  })

  it('trims the texts, sends blank ones as null and the selected tags as they are', () => {
    const form = { ...blankForm(), sampleId: 's1', title: '  Kick  ', description: '   ', key: ' F#m ', sampleType: 'one_shot' as const, tagIds: [3, 1] }
    expect(updateBody(form)).toEqual({ title: 'Kick', description: null, sample_type: 'one_shot', tag_ids: [3, 1], bpm: null, key: 'F#m' })
    expect(updateBody({ ...form, tagIds: [] }).tag_ids).toEqual([])
  })
})

describe('createBody', () => {
  it('names the uploaded object, sends no tags as null and asks for the key but not the tagger', () => {
    const form = { ...blankForm(), title: ' Pad ', description: ' тёплый ' }
    expect(createBody(form, 'uploads/admin/abc.wav')).toEqual({
      title: 'Pad',
      description: 'тёплый',
      file_path: 'uploads/admin/abc.wav',
      sample_type: 'loop',
      tag_ids: null,
      detect_key: true,
      tag_with_lite_tagger: false,
      lite_tag_global_thresh: 0.35,
    })
    expect(createBody({ ...form, tagIds: [2] }, 'k').tag_ids).toEqual([2])
  })
})

describe('formFor', () => {
  it('fills the editor from a sample, with empty fields for missing values', () => {
    const form = formFor(sampleRecord({ id: 's1', title: 'Bass', description: null, sample_type: 'preset', bpm: 0, key: null, tags: [tags[1]] }))
    expect(form).toMatchObject({ sampleId: 's1', title: 'Bass', description: '', sampleType: 'preset', bpm: 0, key: '', tagIds: [2], file: null })
  })
})

describe('tag choice', () => {
  it.each([
    ['', [1, 2, 3]],
    ['  TRAP ', [1, 3]],
    ['пиан', [2]],
    ['house', []],
  ])('shows for %o the tags %o', (text, ids) => {
    expect(matchingTags(tags, text).map((t) => t.id)).toEqual(ids)
  })

  it.each([
    ['trap', false],
    [' TRAP ', false],
    ['пианино', false],
    ['tra', true],
    ['  house ', true],
    ['   ', false],
  ])('offers a new tag for %o: %o', (text, offered) => {
    expect(offersNewTag(tags, text)).toBe(offered)
  })

  it('toggles a tag in and out of the selection', () => {
    expect(toggled([1, 2], 3)).toEqual([1, 2, 3])
    expect(toggled([1, 2, 3], 2)).toEqual([1, 3])
  })
})
