export const RETRY_ATTEMPTS = 3

/** Runs the action up to three times back to back; the first success wins, else the last error is thrown. */
export async function withRetry<T>(action: () => Promise<T>): Promise<T> {
  let lastError: unknown
  for (let attempt = 0; attempt < RETRY_ATTEMPTS; attempt++) {
    try {
      return await action()
    } catch (error) {
      lastError = error
    }
  }
  throw lastError
}
