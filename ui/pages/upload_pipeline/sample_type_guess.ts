export type SampleKind = 'loop' | 'one_shot' | 'preset'

// Plain substrings on purpose: authors name files loosely, and "hat" inside "chat" is an accepted miss.
const ONE_SHOT = /one.?shot|hit|stab|kick|snare|clap|hat|perc|snap|rimshot|crash|shaker|impact|fx|sfx|fill|chop/
const PRESET = /preset|patch|synth.?sound|instrument/

/** The sample type a file name suggests, from the whole lower-cased name. */
export function guessSampleType(fileName: string): SampleKind {
  const name = fileName.toLowerCase()
  if (ONE_SHOT.test(name)) return 'one_shot'
  if (PRESET.test(name)) return 'preset'
  return 'loop'
}
