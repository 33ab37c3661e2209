// Measurements of rendered audio, for checking what the preview chain did to a signal.

/** The frequency of a steady tone by its upward zero crossings (interpolated) within [from, to) seconds. */
export function toneFrequency(samples: ArrayLike<number>, sampleRate: number, from: number, to: number): number {
  const crossings: number[] = []
  for (let i = Math.floor(from * sampleRate) + 1; i < Math.floor(to * sampleRate); i++) {
    const a = samples[i - 1]
    const b = samples[i]
    if (a < 0 && b >= 0) crossings.push(i - 1 + a / (a - b))
  }
  if (crossings.length < 2) return 0
  return ((crossings.length - 1) * sampleRate) / (crossings[crossings.length - 1] - crossings[0])
}

/** The times (seconds) where the signal first rises past `threshold` × its peak after at least `quiet` seconds below it. */
export function onsets(samples: ArrayLike<number>, sampleRate: number, threshold = 0.3, quiet = 0.2): number[] {
  let peak = 0
  for (let i = 0; i < samples.length; i++) peak = Math.max(peak, Math.abs(samples[i]))
  const level = peak * threshold
  const found: number[] = []
  let lastLoud = -Infinity
  for (let i = 0; i < samples.length; i++) {
    if (Math.abs(samples[i]) < level) continue
    if (i - lastLoud > quiet * sampleRate) found.push(i / sampleRate)
    lastLoud = i
  }
  return found
}
