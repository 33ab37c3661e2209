const CHIP_CLASSES: Record<string, string> = {
  genre: 'bg-amber-500/20 text-amber-300',
  instrument: 'bg-sky-500/20 text-sky-300',
  mood: 'bg-violet-500/20 text-violet-300',
  character: 'bg-pink-500/20 text-pink-300',
}

export function chipClass(category: string): string {
  return CHIP_CLASSES[category] ?? 'bg-muted text-muted-foreground'
}

/** What the tagging confidence means for the person setting it; the middle range reads `balanced`. */
export function thresholdHint(raw: number, balanced = 'Баланс'): string {
  // Slider steps of 0.05 arrive with float noise (0.6000000000000001 is still 0.60).
  const value = Math.round(raw * 100) / 100
  if (value < 0.25) return 'Много тегов, выше шум'
  if (value > 0.6) return 'Мало тегов, выше точность'
  return balanced
}
