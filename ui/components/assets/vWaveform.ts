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

// The waveform box of a row: a directive on the row's own element, as a component instance per
// drawn row cost more than the drawing. Pointing at the box loads the audio ahead of a play.
export const vWaveform: Directive<HTMLElement, WaveformBinding> = {
  mounted(box, { value }) {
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
    if (!shown) return
    box.removeEventListener('pointerenter', shown.preload)
    shown.drawing.stop()
    shownIn.delete(box)
  },
}
