import { describe, expect, it } from 'vitest'
import { dealRoundRobin, shuffled, type RedistributedPack } from './redistribution'

// A small seeded generator, so that the counts below are the same on every run.
function seeded(seed: number): () => number {
  let a = seed
  return () => {
    a = (a + 0x6d2b79f5) | 0
    let t = Math.imul(a ^ (a >>> 15), 1 | a)
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

const packs = (n: number): RedistributedPack[] =>
  Array.from({ length: n }, (_, i) => ({ id: `p${i + 1}`, title: `Pack ${i + 1}`, created_by: i % 2 ? 'u-a' : 'u-b' }))

describe('shuffled', () => {
  it('swaps each place with one at or before it, from the last down, and leaves the input alone', () => {
    const input = ['a', 'b', 'c', 'd']
    // Always the first place: i=3 ↔ 0, i=2 ↔ 0, i=1 ↔ 0.
    expect(shuffled(input, () => 0)).toEqual(['b', 'c', 'd', 'a'])
    // Always the place itself: nothing moves.
    expect(shuffled(input, () => 0.999999)).toEqual(['a', 'b', 'c', 'd'])
    expect(input).toEqual(['a', 'b', 'c', 'd'])
  })

  it('makes every order about equally likely', () => {
    const random = seeded(7)
    const seen = new Map<string, number>()
    const rounds = 60_000
    for (let i = 0; i < rounds; i++) {
      const order = shuffled(['a', 'b', 'c'], random).join('')
      seen.set(order, (seen.get(order) ?? 0) + 1)
    }
    expect(seen.size).toBe(6)
    // The classic slip, swapping with any place, puts every order 11 % off; chance alone stays within 1 %.
    for (const count of seen.values()) expect(Math.abs(count - rounds / 6)).toBeLessThan(rounds / 6 / 20)
  })
})

describe('dealRoundRobin', () => {
  const noStop = { stopRequested: () => false }

  it('deals a shuffled list to the recipients in turn, in the order they were chosen', async () => {
    const order = shuffled(packs(7), seeded(3))
    const calls: [string, string][] = []
    const result = await dealRoundRobin(order, ['u1', 'u2', 'u3'], async (packId, userId) => {
      calls.push([packId, userId])
      return null
    }, noStop)
    expect(calls).toEqual(order.map((p, q) => [p.id, ['u1', 'u2', 'u3'][q % 3]]))
    expect(result).toEqual({ ok: 7, failed: 0, done: 7, total: 7, stopped: false, failures: [] })
  })

  it('lists each failure with its reason and carries on with the next pack', async () => {
    const result = await dealRoundRobin(packs(4), ['u1', 'u2'], async (packId) => {
      if (packId === 'p2') return 'Pack not found'
      if (packId === 'p3') throw new Error('Failed to fetch')
      return null
    }, noStop)
    expect(result).toMatchObject({ ok: 2, failed: 2, done: 4, stopped: false })
    expect(result.failures).toEqual([
      { pack_id: 'p2', title: 'Pack 2', from_user_id: 'u-a', to_user_id: 'u2', error: 'Pack not found' },
      { pack_id: 'p3', title: 'Pack 3', from_user_id: 'u-b', to_user_id: 'u1', error: 'Failed to fetch' },
    ])
  })

  it('stops before the next pack once asked, with the progress so far', async () => {
    let stop = false
    const progress: string[] = []
    const moved: string[] = []
    const result = await dealRoundRobin(
      packs(12),
      ['u1', 'u2'],
      async (packId) => {
        moved.push(packId)
        return null
      },
      {
        stopRequested: () => stop,
        onProgress: (done, total) => {
          progress.push(`${done}/${total}`)
          if (done === 5) stop = true
        },
      },
    )
    expect(result).toMatchObject({ ok: 5, done: 5, total: 12, stopped: true })
    expect(moved).toEqual(['p1', 'p2', 'p3', 'p4', 'p5'])
    expect(progress.at(-1)).toBe('5/12')
  })
})
