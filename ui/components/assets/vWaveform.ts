import type { Directive } from 'vue'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore } from '@/stores/dock_player'
import { createWaveformDrawing, type WaveformDrawing } from './waveform_drawing'

export interface WaveformBinding {
  sample: Sample
  large?: boolean
}

interface Shown {
  drawing: WaveformDrawing
  sample: Sample
  preload: () => void
}

const shownIn = new WeakMap<HTMLElement, Shown>()
// Vue runs `mounted` after the flush that drew the box, so a box drawn and dropped in one flush (a
// virtual list whose new rows change its range) hears of its unmount first; drawn then, it would
// stay observed and followed, and keep the page it was on alive.
const dropped = new WeakSet<HTMLElement>()

// The waveform box of a row: a directive on the row's own element, as a component instance per
// drawn row cost more than the drawing. Pointing at the box loads the audio ahead of a play.
export const vWaveform: Directive<HTMLElement, WaveformBinding> = {
  mounted(box, { value }) {
    if (dropped.has(box)) return
    const dock = useDockPlayerStore()
    const shown: Shown = { drawing: createWaveformDrawing(box, dock), sample: value.sample, preload: () => dock.preload(shown.sample) }
    shownIn.set(box, shown)
    box.addEventListener('pointerenter', shown.preload)
    shown.drawing.show(value.sample, !!value.large)
  },
  updated(box, { value }) {
    const shown = shownIn.get(box)
    if (!shown) return
    shown.sample = value.sample
    shown.drawing.show(value.sample, !!value.large)
  },
  beforeUnmount(box) {
    const shown = shownIn.get(box)
    if (!shown) {
      dropped.add(box)
      return
    }
    box.removeEventListener('pointerenter', shown.preload)
    shown.drawing.stop()
    shownIn.delete(box)
  },
}
