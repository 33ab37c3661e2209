import type { Sample } from '@/stores/catalog_types'
import { semitoneOf } from '@/components/samples/musical_notes'

export type KeyMode = 'major' | 'minor'

export interface ProjectSetting {
  bpm: number
  /** A key as the catalogue writes it: a note, and `m` for minor ("C", "F#m", "Bbm"). */
  key: string
}

/** How the preview plays a sample: the media plays `rate` times faster, `semitones` higher. */
export interface PreviewTuning {
  rate: number
  semitones: number
  /** What the dock shows of it: "128 → 100 BPM", "+3 пт". */
  tempoLabel: string | null
  pitchLabel: string | null
}

export const PROJECT_BPM_MIN = 40
export const PROJECT_BPM_MAX = 300

/** The pitch class of a key's tonic and its mode, or null for a key we cannot read. */
export function parseKey(key: string | null | undefined): { pitch: number; mode: KeyMode } | null {
  const match = /^\s*([A-Ga-g][#b♯♭]?)\s*(m|min|minor|maj|major)?\s*$/.exec(key ?? '')
  if (!match) return null
  const note = match[1][0].toUpperCase() + match[1].slice(1).replace('♯', '#').replace('♭', 'b')
  const pitch = semitoneOf(note)
  if (pitch === null) return null
  return { pitch, mode: match[2]?.startsWith('m') && !match[2].startsWith('maj') ? 'minor' : 'major' }
}

// A minor key shares its notes with the major key three semitones up (A minor and C major),
// so keys compare by their relative major's tonic.
function relativeMajor(key: { pitch: number; mode: KeyMode }): number {
  return key.mode === 'minor' ? (key.pitch + 3) % 12 : key.pitch
}

/** The smallest shift, −6 to +5 semitones, that takes the sample's key to the project's; null when either is unknown. */
export function keyShift(sampleKey: string | null | undefined, projectKey: string): number | null {
  const from = parseKey(sampleKey)
  const to = parseKey(projectKey)
  if (!from || !to) return null
  const up = (relativeMajor(to) - relativeMajor(from) + 12) % 12
  return up > 5 ? up - 12 : up
}

export function clampBpm(bpm: number): number {
  return Math.min(PROJECT_BPM_MAX, Math.max(PROJECT_BPM_MIN, Math.round(bpm)))
}

function formatSemitones(n: number): string {
  return `${n > 0 ? '+' : '−'}${Math.abs(n)} пт`
}

/**
 * The tuning that plays `sample` in the project's tempo and key: loops with a known tempo are
 * stretched to the project's, anything with a known key is shifted to it; null when nothing applies.
 */
export function previewTuning(sample: Pick<Sample, 'bpm' | 'key' | 'sample_type'>, project: ProjectSetting): PreviewTuning | null {
  const stretch = sample.sample_type === 'loop' && sample.bpm != null && sample.bpm > 0 && Math.round(sample.bpm) !== project.bpm
  const shift = keyShift(sample.key, project.key) ?? 0
  if (!stretch && shift === 0) return null
  return {
    rate: stretch ? project.bpm / sample.bpm! : 1,
    semitones: shift,
    tempoLabel: stretch ? `${Math.round(sample.bpm!)} → ${project.bpm} BPM` : null,
    pitchLabel: shift !== 0 ? formatSemitones(shift) : null,
  }
}
