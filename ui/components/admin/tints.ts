// The few colours the administrators' badges, dots and bars are drawn in, as whole class names.
export type Tint = 'amber' | 'sky' | 'violet' | 'pink' | 'emerald' | 'orange' | 'red' | 'green' | 'muted'

export const BADGE_TINT: Record<Tint, string> = {
  amber: 'border-amber-500/30 bg-amber-500/15 text-amber-300',
  sky: 'border-sky-500/30 bg-sky-500/15 text-sky-300',
  violet: 'border-violet-500/30 bg-violet-500/15 text-violet-300',
  pink: 'border-pink-500/30 bg-pink-500/15 text-pink-300',
  emerald: 'border-emerald-500/30 bg-emerald-500/15 text-emerald-300',
  orange: 'border-orange-500/30 bg-orange-500/15 text-orange-300',
  red: 'border-red-500/30 bg-red-500/15 text-red-300',
  green: 'border-green-500/30 bg-green-500/15 text-green-300',
  muted: 'border-border bg-muted text-muted-foreground',
}

export const SOLID_TINT: Record<Tint, string> = {
  amber: 'bg-amber-500',
  sky: 'bg-sky-500',
  violet: 'bg-violet-500',
  pink: 'bg-pink-500',
  emerald: 'bg-emerald-500',
  orange: 'bg-orange-500',
  red: 'bg-red-500',
  green: 'bg-green-500',
  muted: 'bg-zinc-600',
}
