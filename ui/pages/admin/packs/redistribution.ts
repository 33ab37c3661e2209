export interface RedistributedPack {
  id: string
  title: string
  created_by?: string | null
}

export interface RedistributionFailure {
  pack_id: string
  title: string
  from_user_id: string | null
  to_user_id: string
  error: string
}

export interface RedistributionResult {
  ok: number
  failed: number
  done: number
  total: number
  stopped: boolean
  failures: RedistributionFailure[]
}

export interface RedistributionControl {
  /** Asked before each pack: a stop takes effect before the next one. */
  stopRequested: () => boolean
  onProgress?: (done: number, total: number) => void
}

/** A uniformly shuffled copy (Fisher–Yates); the list given is left as it was. */
export function shuffled<T>(items: readonly T[], random: () => number = Math.random): T[] {
  const copy = [...items]
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1))
    ;[copy[i], copy[j]] = [copy[j], copy[i]]
  }
  return copy
}

/**
 * Gives the packs, in the order given, to the recipients in turn, one call at a time.
 * `moveAuthor` answers null on success or the reason it failed; a throw counts as a failure too,
 * and no failure stops the packs after it.
 */
export async function dealRoundRobin(
  packs: readonly RedistributedPack[],
  recipients: readonly string[],
  moveAuthor: (packId: string, userId: string) => Promise<string | null>,
  control: RedistributionControl,
): Promise<RedistributionResult> {
  const result: RedistributionResult = { ok: 0, failed: 0, done: 0, total: packs.length, stopped: false, failures: [] }
  for (const [q, pack] of packs.entries()) {
    if (control.stopRequested()) {
      result.stopped = true
      break
    }
    const to = recipients[q % recipients.length]
    let error: string | null
    try {
      error = await moveAuthor(pack.id, to)
    } catch (thrown) {
      error = thrown instanceof Error ? thrown.message : String(thrown)
    }
    if (error === null) result.ok++
    else {
      result.failed++
      result.failures.push({ pack_id: pack.id, title: pack.title, from_user_id: pack.created_by ?? null, to_user_id: to, error })
    }
    result.done++
    control.onProgress?.(result.done, result.total)
  }
  return result
}
