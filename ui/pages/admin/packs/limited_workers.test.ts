import { describe, expect, it } from 'vitest'
import { forEachWithWorkers } from './limited_workers'

describe('forEachWithWorkers', () => {
  it('keeps at most six calls in flight, takes every item once, and a failure stops none of the rest', async () => {
    let inFlight = 0
    let most = 0
    const taken: number[] = []
    const items = Array.from({ length: 20 }, (_, i) => i)
    await forEachWithWorkers(items, 6, async (i) => {
      inFlight++
      most = Math.max(most, inFlight)
      taken.push(i)
      // Uneven finishing order: later items may overtake earlier ones.
      for (let turn = 0; turn < (i * 7) % 5; turn++) await Promise.resolve()
      inFlight--
      if (i % 4 === 0) throw new Error('look-up failed')
    })
    expect(most).toBe(6)
    expect(taken.sort((a, b) => a - b)).toEqual(items)
  })

  it('starts no worker for an empty list and fewer workers than items when the list is short', async () => {
    let most = 0
    let inFlight = 0
    await forEachWithWorkers([], 6, async () => {
      throw new Error('never called')
    })
    await forEachWithWorkers([1, 2], 6, async () => {
      most = Math.max(most, ++inFlight)
      await Promise.resolve()
      inFlight--
    })
    expect(most).toBe(2)
  })
})
