/** "1:05" for 65.2 seconds. */
export function formatLength(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds))
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`
}

/** "128" for 128, "90.5" for 90.5, "" for none. */
export function formatBpm(bpm: number | null): string {
  return bpm === null ? '' : String(Math.round(bpm * 10) / 10)
}
