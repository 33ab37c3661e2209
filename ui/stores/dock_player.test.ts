import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import type { Sample } from './catalog_types'
import { sampleRecord } from './catalog_records'

// The media element stands in for nothing here: a fake engine whose length becomes known when the
// test says so, the way a streamed sound's does.
const engine = vi.hoisted(() => {
  class FakeEngine {
    loadedSampleId: string | null = null
    loads: string[] = []
    playing = false
    volume = 1
    position = 0
    lengths = new Map<string, number>()
    onTime: ((s: number) => void) | null = null
    onEnd: (() => void) | null = null
    onLoadError: (() => void) | null = null
    tuningEnabled = false
    /** Every tuning given to the engine, with the sample it held then. */
    tunings: [string | null, unknown][] = []
    onTuningUnavailable: ((reason: unknown) => void) | null = null
    setTuningEnabled(on: boolean) {
      this.tuningEnabled = on
    }
    setTuning(tuning: unknown) {
      this.tunings.push([this.loadedSampleId, tuning])
    }
    setOnTuningUnavailable(cb: ((reason: unknown) => void) | null) {
      this.onTuningUnavailable = cb
    }
    load(_url: string, id: string) {
      if (this.loadedSampleId === id) return
      this.playing = false
      this.loadedSampleId = id
      this.loads.push(id)
    }
    play() {
      this.playing = true
    }
    pause() {
      this.playing = false
    }
    seek(s: number) {
      this.position = s
      this.onTime?.(s)
    }
    setVolume(v: number) {
      this.volume = v
    }
    getDuration() {
      return (this.loadedSampleId && this.lengths.get(this.loadedSampleId)) || 0
    }
    getIsPlaying() {
      return this.playing
    }
    setCallbacks(onTime: (s: number) => void, onEnd: () => void) {
      this.onTime = onTime
      this.onEnd = onEnd
    }
    setOnLoadErrorCallback(cb: (() => void) | null) {
      this.onLoadError = cb
    }
  }
  return new FakeEngine()
})
vi.mock('@/components/player/audio_player', () => ({ useAudioPlayer: () => engine }))

const { useDockPlayerStore } = await import('./dock_player')
const { useProjectSettingStore } = await import('./project_setting')

const sample = (id: string): Sample => sampleRecord({ id, stream_url: `http://x/${id}.mp3`, duration_seconds: 3 })
const list = [sample('a'), sample('b'), sample('c')]

describe('dock-player store', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    localStorage.clear()
    Object.assign(engine, { loadedSampleId: null, loads: [], playing: false, volume: 1, position: 0, lengths: new Map(), tunings: [] })
    setActivePinia(createPinia())
  })
  afterEach(() => vi.useRealTimers())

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
    if (current) dock.switchToSample(sample(current))
    dock.nextSample(step)
    expect(dock.currentSample?.id).toBe(expected)
    expect(dock.isPlaying).toBe(false)
    expect(engine.playing).toBe(false)
  })

  it('plays once the length is known, follows the time, pauses, and ends at 0', async () => {
    const dock = useDockPlayerStore()
    dock.playSample(sample('a'))
    expect(engine.loads).toEqual(['a'])
    expect([dock.isLoading, dock.isPlaying, engine.playing]).toEqual([true, false, false])

    engine.lengths.set('a', 2.5)
    await vi.advanceTimersByTimeAsync(50)
    expect([dock.isLoading, dock.isPlaying, engine.playing, dock.duration]).toEqual([false, true, true, 2.5])

    engine.onTime?.(1.25)
    expect(dock.currentTime).toBe(1.25)
    dock.seek(0.5)
    expect([engine.position, dock.currentTime]).toEqual([0.5, 0.5])

    dock.togglePlay()
    expect([dock.isPlaying, engine.playing]).toEqual([false, false])
    dock.togglePlay()
    await vi.advanceTimersByTimeAsync(0)
    expect([dock.isPlaying, engine.playing, engine.loads]).toEqual([true, true, ['a']])

    engine.playing = false
    engine.onEnd?.()
    expect([dock.isPlaying, dock.currentTime]).toEqual([false, 0])
  })

  it('a pause while the audio loads cancels the start', async () => {
    const dock = useDockPlayerStore()
    dock.playSample(sample('a'))
    dock.togglePlay()
    engine.lengths.set('a', 2)
    await vi.advanceTimersByTimeAsync(100)
    expect([dock.isPlaying, engine.playing, dock.isLoading]).toEqual([false, false, false])
  })

  it('a load error ends the loading state and plays nothing', async () => {
    const dock = useDockPlayerStore()
    dock.playSample(sample('a'))
    engine.onLoadError?.()
    await vi.advanceTimersByTimeAsync(0)
    expect([dock.isLoading, dock.isPlaying, engine.playing]).toEqual([false, false, false])
    await vi.advanceTimersByTimeAsync(200)
    expect(dock.isPlaying).toBe(false)
  })

  it('switching stops the playing sample, and switching to the current one changes nothing', async () => {
    const dock = useDockPlayerStore()
    engine.lengths.set('a', 2)
    dock.playSample(sample('a'))
    await vi.advanceTimersByTimeAsync(0)
    engine.onTime?.(1)
    dock.switchToSample(sample('a'))
    expect([dock.isPlaying, dock.currentTime, engine.playing]).toEqual([true, 1, true])

    dock.switchToSample({ ...sample('b'), duration_seconds: 7 })
    expect([dock.isPlaying, dock.currentTime, dock.duration, engine.playing]).toEqual([false, 0, 7, false])
    // the old sound's time no longer reaches the dock
    engine.onTime?.(1.5)
    expect(dock.currentTime).toBe(0)
  })

  it('preloading never takes the engine from the current sample, playing or paused', async () => {
    const dock = useDockPlayerStore()
    engine.lengths.set('a', 2)
    dock.playSample(sample('a'))
    await vi.advanceTimersByTimeAsync(0)
    dock.preload(sample('b'))
    expect([engine.loadedSampleId, engine.playing]).toEqual(['a', true])
    dock.togglePlay()
    dock.preload(sample('b'))
    expect(engine.loadedSampleId).toBe('a')
    dock.switchToSample(sample('c'))
    dock.preload(sample('b'))
    expect([engine.loadedSampleId, dock.isLoading]).toEqual(['b', false])
  })

  it('reset stops playback and hides the dock', async () => {
    const dock = useDockPlayerStore()
    engine.lengths.set('a', 2)
    dock.playSample(sample('a'))
    await vi.advanceTimersByTimeAsync(0)
    dock.reset()
    expect([dock.currentSample, dock.isPlaying, dock.currentTime, dock.duration, engine.playing]).toEqual([null, false, 0, 0, false])
  })

  it('gives the engine 0 while muted and the volume otherwise, and keeps both across restarts', async () => {
    const dock = useDockPlayerStore()
    dock.setVolume(0.7)
    expect(engine.volume).toBe(0.7)
    dock.toggleMute()
    expect(engine.volume).toBe(0)
    dock.toggleMute()
    expect(engine.volume).toBe(0.7)
    dock.toggleMute()
    await nextTick()

    setActivePinia(createPinia())
    const restarted = useDockPlayerStore()
    expect([restarted.volume, restarted.isMuted, engine.volume]).toEqual([0.7, true, 0])
    expect(localStorage.getItem('dock-player-volume')).toBe('0.7')
  })

  describe('preview in the project tempo and key', () => {
    const loop: Sample = { ...sample('loop'), sample_type: 'loop', bpm: 128, key: 'Am' }
    const project = () => useProjectSettingStore()
    async function playLoopIn100Cm() {
      const dock = useDockPlayerStore()
      project().setBpm(100)
      project().setKey('Cm')
      dock.playSample(loop)
      engine.lengths.set('loop', 4)
      await vi.advanceTimersByTimeAsync(50)
      return dock
    }

    it('with the switch off, the engine loads as always and is never tuned', async () => {
      const dock = await playLoopIn100Cm()
      expect([engine.tuningEnabled, engine.tunings.every(([, t]) => t === null), dock.previewTuning, engine.playing]).toEqual([false, true, null, true])
    })

    it('switching on while a loop plays tunes it, a project change retunes it, and switching off untunes it', async () => {
      const dock = await playLoopIn100Cm()

      project().setPreviewEnabled(true)
      await nextTick()
      expect(engine.tuningEnabled).toBe(true)
      expect(engine.tunings.at(-1)).toEqual(['loop', { rate: 100 / 128, semitones: 3, tempoLabel: '128 → 100 BPM', pitchLabel: '+3 пт' }])
      expect(dock.previewTuning?.tempoLabel).toBe('128 → 100 BPM')

      project().setKey('C')
      await nextTick()
      expect(engine.tunings.at(-1)).toEqual(['loop', { rate: 100 / 128, semitones: 0, tempoLabel: '128 → 100 BPM', pitchLabel: null }])

      project().setPreviewEnabled(false)
      await nextTick()
      expect([engine.tuningEnabled, engine.tunings.at(-1), dock.previewTuning, engine.playing]).toEqual([false, ['loop', null], null, true])
    })

    it('the setting survives a restart, and a sample loaded later gets its own tuning', async () => {
      project().setBpm(90)
      project().setPreviewEnabled(true)
      await nextTick()
      setActivePinia(createPinia())
      const dock = useDockPlayerStore()
      expect([project().bpm, project().previewEnabled, engine.tuningEnabled]).toEqual([90, true, true])

      dock.playSample({ ...sample('shot'), sample_type: 'one_shot', bpm: 140, key: 'D' })
      expect(engine.tunings.at(-1)).toEqual(['shot', { rate: 1, semitones: -2, tempoLabel: null, pitchLabel: '−2 пт' }])
    })

    it('when the worklet cannot run, the dock says so and shows no tuning', async () => {
      project().setPreviewEnabled(true)
      const dock = useDockPlayerStore()
      dock.switchToSample(loop)
      expect(dock.previewTuning).not.toBeNull()
      engine.onTuningUnavailable?.(new Error('no worklet'))
      expect([dock.previewUnavailable, dock.previewTuning]).toEqual([true, null])
    })
  })
})
