import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, ref } from 'vue'
import { mount, type VueWrapper } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { Slider } from '@/components/ui/slider'
import { useDockPlayerStore } from '@/stores/dock_player'
import { sampleRecord } from '@/stores/catalog_records'
import { useDockShortcuts } from './useDockShortcuts'

const toggle = vi.fn()
const Host = defineComponent(() => {
  useDockShortcuts(toggle)
  const volume = ref([0.5])
  return () =>
    h('div', [
      h('input', { 'data-testid': 'field' }),
      h('button', { 'data-testid': 'button' }, 'x'),
      h(Slider, { modelValue: volume.value, 'onUpdate:modelValue': (v: number[] | undefined) => (volume.value = v ?? [0]), max: 1, step: 0.1 }),
    ])
})

describe('dock shortcuts', () => {
  let wrapper: VueWrapper
  beforeEach(() => {
    setActivePinia(createPinia())
    toggle.mockReset()
    const dock = useDockPlayerStore()
    dock.setSampleList(['a', 'b', 'c'].map((id) => sampleRecord({ id })))
    dock.switchToSample(sampleRecord({ id: 'b' }))
    wrapper = mount(Host, { attachTo: document.body })
  })
  afterEach(() => wrapper.unmount())

  async function press(key: string, target: HTMLElement) {
    target.focus()
    target.dispatchEvent(new KeyboardEvent('keydown', { key, code: key === ' ' ? 'Space' : key, bubbles: true, cancelable: true }))
    await nextTick()
  }

  it.each([
    ['ArrowRight on the page switches to the next sample', 'ArrowRight', '[data-testid="button"]', 'c'],
    ['ArrowLeft on the page switches to the previous sample', 'ArrowLeft', '[data-testid="button"]', 'a'],
    ['ArrowRight in a field stays in the field', 'ArrowRight', '[data-testid="field"]', 'b'],
    ['ArrowRight on a slider moves the slider only', 'ArrowRight', '[role="slider"]', 'b'],
    ['ArrowLeft on a slider moves the slider only', 'ArrowLeft', '[role="slider"]', 'b'],
  ])('%s', async (_, key, selector, expected) => {
    await press(key, wrapper.find(selector).element as HTMLElement)
    expect(useDockPlayerStore().currentSample?.id).toBe(expected)
  })

  it('Space toggles playback except while typing', async () => {
    await press(' ', wrapper.find('[data-testid="button"]').element as HTMLElement)
    await press(' ', wrapper.find('[data-testid="field"]').element as HTMLElement)
    expect(toggle).toHaveBeenCalledTimes(1)
  })
})
