import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, ref } from 'vue'
import { mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { WAVEFORM_DELAY_MS, useWaveform } from './useWaveform'

const sample = (id: string, peaks = [1, 4, 2, 8]): Sample => ({
  id,
  title: id,
  sample_type: 'loop',
  duration_seconds: 10,
  waveform_peaks: peaks,
  stream_url: `http://x/${id}.mp3`,
  tags: [],
  is_favorite: false,
})

const Waveform = defineComponent({
  props: { asset: { type: Object as () => Sample, required: true } },
  setup(props) {
    const box = ref<HTMLElement | null>(null)
    useWaveform(box, () => props.asset)
    return () => h('div', { ref: box, 'data-id': props.asset.id })
  },
})

function progressClip(wrapper: ReturnType<typeof mount>) {
  const clip = wrapper.element.querySelector('div')
  return clip ? clip.style.clipPath : null
}

describe('useWaveform', () => {
  beforeEach(() => {
    setActivePinia(createPinia())
    vi.useFakeTimers()
  })
  afterEach(() => vi.useRealTimers())

  it('shows progress only for the current sample, clipped at its play position', async () => {
    const dock = useDockPlayerStore()
    const a = mount(Waveform, { props: { asset: sample('a') } })
    const b = mount(Waveform, { props: { asset: sample('b') } })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)

    const cases: Array<{ current: Sample | null; time: number; a: string | null; b: string | null }> = [
      { current: null, time: 0, a: null, b: null },
      { current: sample('a'), time: 0, a: 'inset(0 100.000% 0 0)', b: null },
      { current: sample('a'), time: 2.5, a: 'inset(0 75.000% 0 0)', b: null },
      { current: sample('a'), time: 40, a: 'inset(0 0.000% 0 0)', b: null },
      { current: sample('b'), time: 5, a: null, b: 'inset(0 50.000% 0 0)' },
    ]
    for (const c of cases) {
      dock.$patch({ currentSample: c.current, currentTime: c.time })
      await nextTick()
      expect([progressClip(a), progressClip(b)], JSON.stringify(c)).toEqual([c.a, c.b])
    }
  })

  it('draws nothing for a sample without peaks', async () => {
    const wrapper = mount(Waveform, { props: { asset: sample('a', []) } })
    useDockPlayerStore().$patch({ currentSample: sample('a') })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    expect(wrapper.element.childElementCount).toBe(0)
  })

  it('hands the canvas of a row that went away to the next row, detached from the old one', async () => {
    const dock = useDockPlayerStore()
    dock.$patch({ currentSample: sample('a') })
    const a = mount(Waveform, { props: { asset: sample('a') } })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    const canvas = a.element.querySelector('canvas')
    expect(canvas).not.toBeNull()
    a.unmount()
    expect(canvas!.isConnected).toBe(false)

    dock.$patch({ currentSample: sample('b') })
    const b = mount(Waveform, { props: { asset: sample('b') }, attachTo: document.body })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    expect(b.element.querySelector('canvas')).toBe(canvas)
    expect(a.element.querySelector('canvas')).toBeNull()
    b.unmount()
  })
})
