import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, ref, withDirectives } from 'vue'
import { mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { WAVEFORM_DELAY_MS } from './waveform_drawing'
import { vWaveform } from './vWaveform'

// The box sizes a test gives: happy-dom lays nothing out.
const sizeCallbacks = new Map<Element, (width: number, height: number) => void>()
vi.mock('./waveform_sizes', () => ({
  observeSize: (el: Element, callback: (width: number, height: number) => void) => sizeCallbacks.set(el, callback),
  unobserveSize: (el: Element) => sizeCallbacks.delete(el),
}))
const resize = (el: Element, width: number, height: number) => sizeCallbacks.get(el)!(width, height)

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
    return () => withDirectives(h('div', { 'data-id': props.asset.id }), [[vWaveform, { sample: props.asset }]])
  },
})

function progressClip(wrapper: ReturnType<typeof mount>) {
  const clip = wrapper.element.querySelector('div')
  return clip ? clip.style.clipPath : null
}

describe('vWaveform', () => {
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

  it('follows the sample its box shows now, and two boxes of one sample alike', async () => {
    const dock = useDockPlayerStore()
    const peaks = [1, 4, 2, 8]
    const row = mount(Waveform, { props: { asset: sample('a', peaks) } })
    const twin = mount(Waveform, { props: { asset: sample('b', peaks) } })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)

    dock.$patch({ currentSample: sample('a'), currentTime: 5 })
    await nextTick()
    expect([progressClip(row), progressClip(twin)]).toEqual(['inset(0 50.000% 0 0)', null])

    // The same box given another sample with the same peaks, as a page that shows one sample does.
    await row.setProps({ asset: sample('b', peaks) })
    await nextTick()
    expect([progressClip(row), progressClip(twin)]).toEqual([null, null])

    dock.$patch({ currentSample: sample('b'), currentTime: 2.5 })
    await nextTick()
    expect([progressClip(row), progressClip(twin)]).toEqual(['inset(0 75.000% 0 0)', 'inset(0 75.000% 0 0)'])

    twin.unmount()
    dock.$patch({ currentTime: 7.5 })
    await nextTick()
    expect(progressClip(row)).toBe('inset(0 25.000% 0 0)')
  })

  it('draws nothing for a sample without peaks', async () => {
    const wrapper = mount(Waveform, { props: { asset: sample('a', []) } })
    useDockPlayerStore().$patch({ currentSample: sample('a') })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    expect(wrapper.element.childElementCount).toBe(0)
  })

  it('draws the bars and their progress copy at the box size, again when it changes, and leaves nothing behind', async () => {
    const dock = useDockPlayerStore()
    dock.$patch({ currentSample: sample('a') })
    const a = mount(Waveform, { props: { asset: sample('a') } })
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    const paths = () => [...a.element.querySelectorAll('path')].map((p) => [p.ownerSVGElement?.getAttribute('viewBox'), p.getAttribute('d')])

    resize(a.element, 12, 24)
    const small = paths()
    expect(small).toHaveLength(2)
    expect(small[0][0]).toBe('0 0 12 24')
    expect(small[1]).toEqual(small[0])

    resize(a.element, 24, 24)
    const wide = paths()
    expect(wide[0][0]).toBe('0 0 24 24')
    expect(wide[0][1]!.length).toBeGreaterThan(small[0][1]!.length)
    expect(wide[1]).toEqual(wide[0])

    const svgs = [...a.element.querySelectorAll('svg')]
    a.unmount()
    expect(svgs.map((svg) => svg.isConnected)).toEqual([false, false])
    expect(sizeCallbacks.has(a.element)).toBe(false)
  })

  it('preloads the sample the box shows now when the pointer comes in', async () => {
    const dock = useDockPlayerStore()
    const preload = vi.spyOn(dock, 'preload').mockImplementation(() => {})
    const row = mount(Waveform, { props: { asset: sample('a') } })
    await row.setProps({ asset: sample('b') })
    row.element.dispatchEvent(new Event('pointerenter'))
    expect(preload.mock.calls.map(([s]) => s.id)).toEqual(['b'])
    row.unmount()
  })

  it('leaves alone a box dropped in the flush that drew it, whose mounted hook comes after its unmount', async () => {
    const dock = useDockPlayerStore()
    const shown = ref(false)
    let box: Element | null = null
    // Mounted beside the box, it drops the box again within the same flush, as a virtual list does
    // when the rows it just drew change its range.
    const Dropper = defineComponent({
      setup() {
        shown.value = false
        return () => null
      },
    })
    const List = defineComponent({
      setup: () => () => h('div', shown.value ? [withDirectives(h('div', { ref: (el) => (box ??= el as Element) }), [[vWaveform, { sample: sample('a') }]]), h(Dropper)] : []),
    })
    const list = mount(List)
    shown.value = true
    await nextTick()
    vi.advanceTimersByTime(WAVEFORM_DELAY_MS)
    dock.currentSample = sample('a')
    await nextTick()
    expect(box!.isConnected).toBe(false)
    expect(sizeCallbacks.has(box!)).toBe(false)
    expect(box!.childElementCount).toBe(0)
    list.unmount()
  })
})
