import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { defaultFilterModel, type FilterModel } from './filter_model'
import { useFilterCommit } from './useFilterCommit'

function setup(initial: Partial<FilterModel> = {}) {
  const committed = ref<FilterModel>({ ...defaultFilterModel(), ...initial })
  const onChange = vi.fn()
  const onSearchStart = vi.fn()
  const scope = effectScope()
  const api = scope.run(() => useFilterCommit(committed, { onChange, onSearchStart }))!
  return { committed, onChange, onSearchStart, scope, ...api }
}

// The first change after creation only takes the snapshot; tests start from there.
async function settle(working: { value: FilterModel }) {
  working.value = { ...working.value }
  await nextTick()
}

describe('useFilterCommit', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('commits a tag change after 300 ms and a text change after 700 ms', async () => {
    const { working, committed, onChange, onSearchStart } = setup()
    await settle(working)
    working.value.tags = [4]
    await nextTick()
    expect(onSearchStart).toHaveBeenCalledTimes(1)
    vi.advanceTimersByTime(299)
    expect(onChange).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    expect(committed.value.tags).toEqual([4])

    working.value.searchTerm = 'kick'
    await nextTick()
    vi.advanceTimersByTime(699)
    expect(committed.value.searchTerm).toBe('')
    vi.advanceTimersByTime(1)
    expect(committed.value.searchTerm).toBe('kick')
    expect(onChange).toHaveBeenCalledTimes(2)
  })

  it.each([
    ['kick', 'snare', []],
    ['kick', 'kicks', [7, 9]],
  ])('changing %s to %s leaves tags %j', async (from, to, tags) => {
    const { working, committed } = setup({ searchTerm: from, tags: [7, 9] })
    await settle(working)
    working.value.searchTerm = to
    await nextTick()
    await nextTick()
    vi.advanceTimersByTime(700)
    expect(committed.value).toMatchObject({ searchTerm: to, tags })
  })

  it('a burst of changes commits once, with the last state', async () => {
    const { working, committed, onChange } = setup()
    await settle(working)
    for (const key of ['C', 'D', 'E']) {
      working.value.key = key
      await nextTick()
      vi.advanceTimersByTime(200)
    }
    vi.advanceTimersByTime(300)
    expect(onChange).toHaveBeenCalledTimes(1)
    expect(committed.value.key).toBe('E')
  })

  it('applies tempo only through its own button, and clear-all commits the defaults at once', async () => {
    const { working, bpmWorking, committed, applyBpm, clearAll, onChange } = setup({ tags: [1] })
    await settle(working)
    bpmWorking.value = [90, 120]
    await nextTick()
    vi.advanceTimersByTime(1000)
    expect(onChange).not.toHaveBeenCalled()
    applyBpm()
    expect(committed.value.bpm).toEqual([90, 120])
    clearAll()
    expect(committed.value).toEqual(defaultFilterModel())
    expect(onChange).toHaveBeenCalledTimes(2)
  })

  it('follows the committed model when it changes from outside, without committing again', async () => {
    const { working, committed, onChange } = setup()
    await settle(working)
    committed.value = { ...defaultFilterModel(), tags: [3] }
    await nextTick()
    await nextTick()
    vi.advanceTimersByTime(1000)
    expect(working.value.tags).toEqual([3])
    expect(onChange).not.toHaveBeenCalled()
  })
})
