import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { pollTelegramStatus, type TelegramStatus } from './telegram_status'

// Status calls answer only when the test says so, in the order they were sent.
function heldAnswers() {
  const waiting: Array<(status: string) => void> = []
  vi.stubGlobal(
    'fetch',
    vi.fn(
      () =>
        new Promise<Response>((resolve) =>
          waiting.push((status) => resolve(new Response(JSON.stringify({ status }), { status: 200 }))),
        ),
    ),
  )
  return {
    sent: () => vi.mocked(fetch).mock.calls.length,
    answer: async (status: string) => {
      waiting.shift()?.(status)
      await vi.advanceTimersByTimeAsync(0)
    },
  }
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.unstubAllGlobals()
  vi.useRealTimers()
})

describe('pollTelegramStatus', () => {
  it('one at a time sends each call 2 s after the previous answer', async () => {
    const server = heldAnswers()
    void pollTelegramStatus('s', { oneAtATime: true, maxPolls: 5, decide: () => undefined })
    await vi.advanceTimersByTimeAsync(2_000)
    expect(server.sent()).toBe(1)
    await vi.advanceTimersByTimeAsync(10_000)
    expect(server.sent()).toBe(1)
    await server.answer('pending')
    await vi.advanceTimersByTimeAsync(1_999)
    expect(server.sent()).toBe(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(server.sent()).toBe(2)
  })

  it('otherwise sends a call every 2 s while earlier ones are unanswered', async () => {
    const server = heldAnswers()
    void pollTelegramStatus('s', { oneAtATime: false, timeoutMs: 60_000, decide: () => undefined })
    await vi.advanceTimersByTimeAsync(6_000)
    expect(server.sent()).toBe(3)
  })

  it('ends with null after the last poll, and sends no more', async () => {
    const server = heldAnswers()
    let result: string | null | undefined
    void pollTelegramStatus<string>('s', { oneAtATime: true, maxPolls: 2, decide: () => undefined }).then(
      (r) => (result = r),
    )
    for (let i = 0; i < 2; i++) {
      await vi.advanceTimersByTimeAsync(2_000)
      await server.answer('pending')
    }
    expect(result).toBeNull()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(server.sent()).toBe(2)
  })

  it('passes an answer that comes after the time ran out to decide, and keeps its own answer', async () => {
    const server = heldAnswers()
    const seen: Array<TelegramStatus | undefined> = []
    let result: string | null | undefined
    void pollTelegramStatus<string>('s', {
      oneAtATime: false,
      timeoutMs: 3_000,
      decide: (answer) => {
        seen.push(answer)
        return answer?.status
      },
    }).then((r) => (result = r))
    await vi.advanceTimersByTimeAsync(3_000)
    expect(result).toBeNull()
    await server.answer('authorized')
    expect(seen).toEqual([{ status: 'authorized' }])
    expect(result).toBeNull()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(server.sent()).toBe(1)
  })
})
