// The service answers 503 with Retry-After when its line for password hashing is
// full. That is no verdict on the password: after the short wait it names, one
// more try usually gets in.
const MAX_BUSY_WAIT_MS = 10_000

/** The wait a busy answer asks for, or null when the answer is not one to try again after. */
export function busyWaitMs(response: Response): number | null {
  if (response.status !== 503) return null
  const seconds = response.headers.get('Retry-After')?.trim() ?? ''
  if (!/^\d{1,6}$/.test(seconds)) return null
  const wait = Number(seconds) * 1000
  return wait <= MAX_BUSY_WAIT_MS ? wait : null
}

/** Sends once more, after the wait it names, when the first answer says the service is busy. */
export async function retryOnceWhenBusy<T extends { response: Response }>(send: () => Promise<T>): Promise<T> {
  const first = await send()
  const wait = busyWaitMs(first.response)
  if (wait === null) return first
  await new Promise((resolve) => setTimeout(resolve, wait))
  return send()
}
