/**
 * Runs `work` on every item with at most `workers` calls in flight: each worker takes the next item until none
 * is left. A failed item is skipped, never the rest.
 */
export async function forEachWithWorkers<T>(items: readonly T[], workers: number, work: (item: T) => Promise<void>): Promise<void> {
  let next = 0
  const worker = async () => {
    while (next < items.length) {
      const item = items[next++]
      try {
        await work(item)
      } catch {
        // the caller's work reports its own failures
      }
    }
  }
  await Promise.all(Array.from({ length: Math.min(workers, items.length) }, worker))
}
