/** The colours of a tag's chip, by the tag's category. */
export const TAG_TINTS: Record<string, string> = {
  genre: 'border-pink-500/30 bg-pink-500/15 text-pink-300',
  instrument: 'border-sky-500/30 bg-sky-500/15 text-sky-300',
  mood: 'border-emerald-500/30 bg-emerald-500/15 text-emerald-300',
  character: 'border-amber-500/30 bg-amber-500/15 text-amber-300',
  other: 'border-zinc-500/30 bg-zinc-500/15 text-zinc-300',
}
