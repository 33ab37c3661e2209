export interface BulkItem {
  id: string
  title: string
}

export interface BulkFailure extends BulkItem {
  reason: string
}

/** Answers null when the item is done, else the reason it was refused. */
export type BulkAction = (id: string) => Promise<string | null>

export interface BulkOptions {
  onProgress?: (done: number, total: number) => void
  /** Waited between two items of a one-at-a-time run. */
  pause?: () => Promise<void>
}

async function attempt(item: BulkItem, action: BulkAction): Promise<BulkFailure | null> {
  let reason: string | null
  try {
    reason = await action(item.id)
  } catch (thrown) {
    reason = thrown instanceof Error ? thrown.message : String(thrown)
  }
  return reason === null ? null : { ...item, reason }
}

/** Each item in turn; a refused item is listed with its reason and the run goes on. */
export async function runOneAtATime(items: readonly BulkItem[], action: BulkAction, options: BulkOptions = {}): Promise<BulkFailure[]> {
  const failures: BulkFailure[] = []
  for (const [index, item] of items.entries()) {
    if (index > 0) await options.pause?.()
    const failure = await attempt(item, action)
    if (failure) failures.push(failure)
    options.onProgress?.(index + 1, items.length)
  }
  return failures
}

/** Every item at once; failures are listed in the order of the items, whatever order the answers came in. */
export async function runAllAtOnce(items: readonly BulkItem[], action: BulkAction, options: BulkOptions = {}): Promise<BulkFailure[]> {
  let done = 0
  const outcomes = await Promise.all(
    items.map(async (item) => {
      const failure = await attempt(item, action)
      options.onProgress?.(++done, items.length)
      return failure
    }),
  )
  return outcomes.filter((f): f is BulkFailure => f !== null)
}
