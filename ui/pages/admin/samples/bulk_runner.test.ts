import { describe, expect, it } from 'vitest'
import { runAllAtOnce, runOneAtATime, type BulkAction } from './bulk_runner'

const items = ['a', 'b', 'c', 'd'].map((id) => ({ id, title: `Сэмпл ${id}` }))

// "b" is refused by the server, "c" fails in transport; the rest succeed.
const outcomes: Record<string, () => Promise<string | null>> = {
  a: async () => null,
  b: async () => 'Sample not found',
  c: async () => {
    throw new TypeError('Failed to fetch')
  },
  d: async () => null,
}

describe('runOneAtATime', () => {
  it('goes on past refused and thrown items, lists each with its reason, and counts every item done', async () => {
    const log: string[] = []
    const action: BulkAction = async (id) => {
      log.push(`start ${id}`)
      const reason = await outcomes[id]().finally(() => log.push(`end ${id}`))
      return reason
    }
    const failures = await runOneAtATime(items, action, {
      pause: async () => void log.push('pause'),
      onProgress: (done, total) => log.push(`${done}/${total}`),
    })
    expect(failures).toEqual([
      { id: 'b', title: 'Сэмпл b', reason: 'Sample not found' },
      { id: 'c', title: 'Сэмпл c', reason: 'Failed to fetch' },
    ])
    // Strictly one after another, a pause only between two items.
    expect(log).toEqual([
      'start a', 'end a', '1/4', 'pause',
      'start b', 'end b', '2/4', 'pause',
      'start c', 'end c', '3/4', 'pause',
      'start d', 'end d', '4/4',
    ])
  })

  it('does nothing for no items', async () => {
    const failures = await runOneAtATime([], async () => 'never', { onProgress: () => expect.fail('no progress for no items') })
    expect(failures).toEqual([])
  })
})

describe('runAllAtOnce', () => {
  it('starts every item before any answer and lists failures in item order whatever order they end in', async () => {
    const started: string[] = []
    const release = new Map<string, () => void>()
    const action: BulkAction = (id) => {
      started.push(id)
      return new Promise<void>((resolve) => release.set(id, resolve)).then(outcomes[id])
    }
    const progress: number[] = []
    const run = runAllAtOnce(items, action, { onProgress: (done) => progress.push(done) })
    expect(started).toEqual(['a', 'b', 'c', 'd'])
    for (const id of ['d', 'c', 'b', 'a']) {
      release.get(id)!()
      await Promise.resolve()
    }
    expect((await run).map((f) => [f.id, f.reason])).toEqual([
      ['b', 'Sample not found'],
      ['c', 'Failed to fetch'],
    ])
    expect(progress).toEqual([1, 2, 3, 4])
  })
})
