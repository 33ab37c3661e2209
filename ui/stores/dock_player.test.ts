import { beforeEach, describe, expect, it, vi, type Mock } from 'vitest'
import { nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { useDockPlayerStore, type RowPlayer } from './dock_player'
import type { Sample } from './catalog_types'

function fakePlayer(): Record<keyof RowPlayer, Mock> {
  return {
    play: vi.fn(),
    pause: vi.fn(),
    toggle: vi.fn(),
    seek: vi.fn(),
    setVolume: vi.fn(),
    destroy: vi.fn(),
    isPlaying: vi.fn(() => false),
  }
}

const list: Sample[] = [{ id: 'a' }, { id: 'b' }, { id: 'c' }]

describe('dock-player store', () => {
  beforeEach(() => {
    localStorage.clear()
    setActivePinia(createPinia())
  })

  it.each([
    ['no current sample, next', null, 1, 'a'],
    ['no current sample, previous', null, -1, 'c'],
    ['a sample outside the list, next', 'x', 1, 'a'],
    ['middle, previous', 'b', -1, 'a'],
    ['last, next: no wrap', 'c', 1, 'c'],
    ['first, previous: no wrap', 'a', -1, 'a'],
  ] as const)('nextSample: %s', (_, current, step, expected) => {
    const dock = useDockPlayerStore()
    dock.setSampleList(list)
    if (current) dock.switchToSample({ id: current })
    dock.nextSample(step)
    expect(dock.currentSample?.id).toBe(expected)
    expect(dock.isPlaying).toBe(false)
  })

  it('gives the row player 0 while muted and the volume otherwise, and keeps both across restarts', async () => {
    const dock = useDockPlayerStore()
    const player = fakePlayer()
    dock.registerPlayer('a', player)
    dock.switchToSample({ id: 'a' })
    dock.setVolume(0.7)
    expect(player.setVolume).toHaveBeenLastCalledWith(0.7)
    dock.toggleMute()
    expect(player.setVolume).toHaveBeenLastCalledWith(0)
    dock.toggleMute()
    expect(player.setVolume).toHaveBeenLastCalledWith(0.7)
    dock.toggleMute()
    await nextTick()

    setActivePinia(createPinia())
    const restarted = useDockPlayerStore()
    expect([restarted.volume, restarted.isMuted]).toEqual([0.7, true])
    expect(localStorage.getItem('dock-player-volume')).toBe('0.7')
  })

  it('switching pauses every player, keeps going when one fails, and leaves the same sample alone', () => {
    const dock = useDockPlayerStore()
    const a = fakePlayer()
    const b = fakePlayer()
    a.pause.mockImplementation(() => {
      throw new Error('gone')
    })
    dock.registerPlayer('a', a)
    dock.registerPlayer('b', b)
    dock.switchToSample({ id: 'a' })
    dock.isPlaying = true
    dock.currentTime = 3
    dock.switchToSample({ id: 'a' })
    expect([dock.isPlaying, dock.currentTime]).toEqual([true, 3])
    dock.switchToSample({ id: 'b' })
    expect(b.pause).toHaveBeenCalled()
    expect(b.seek).toHaveBeenCalledWith(0)
    expect([dock.isPlaying, dock.currentTime]).toEqual([false, 0])
  })

  it('a removed row unregisters only its own player', () => {
    const dock = useDockPlayerStore()
    const first = fakePlayer()
    const second = fakePlayer()
    dock.registerPlayer('a', first)
    dock.registerPlayer('a', second)
    dock.unregisterPlayer('a', first)
    dock.switchToSample({ id: 'a' })
    dock.togglePlay()
    expect(second.toggle).toHaveBeenCalled()
  })
})
