/** The twelve notes from C, spelled with sharps as the catalogue writes keys. */
export const NOTES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'] as const

const FLATS: Record<string, string> = { Db: 'C#', Eb: 'D#', Gb: 'F#', Ab: 'G#', Bb: 'A#' }

/** Semitones above C of a note spelled with a sharp or a flat ("F#", "Bb"); null for anything else. */
export function semitoneOf(note: string): number | null {
  const index = (NOTES as readonly string[]).indexOf(FLATS[note] ?? note)
  return index < 0 ? null : index
}
