import type { StretchNode } from 'signalsmith-stretch'
import workletUrl from 'signalsmith-stretch?url'
import type { PreviewTuning } from './preview_tuning'

export type { StretchNode }

// A worklet whose module never answers would leave the preview waiting forever.
const READY_TIMEOUT_MS = 5000

/**
 * The shift the worklet applies to media that plays `rate` times faster with its pitch moved
 * along (plain resampling), so that it sounds `semitones` away from the original.
 */
export function workletSemitones(tuning: Pick<PreviewTuning, 'rate' | 'semitones'>): number {
  return tuning.semitones - 12 * Math.log2(tuning.rate)
}

/**
 * The pitch-shifting node of the preview chain, started: its input is media played at the
 * tuning's rate, its output the same tempo at the tuning's pitch. The worklet module is the
 * package file served with the app, since the page's policy admits no blob scripts; the
 * package loads only once a preview is tuned.
 */
export async function createStretchNode(context: BaseAudioContext): Promise<StretchNode> {
  if (typeof AudioWorkletNode === 'undefined' || !context.audioWorklet) throw new Error('AudioWorklet is not available')
  const { default: SignalsmithStretch } = await import('signalsmith-stretch')
  SignalsmithStretch.moduleUrl = workletUrl
  let timer = 0
  const timeout = new Promise<never>((_, reject) => {
    timer = window.setTimeout(() => reject(new Error('the stretch worklet did not start')), READY_TIMEOUT_MS)
  })
  try {
    const node = await Promise.race([SignalsmithStretch(context), timeout])
    await node.start()
    return node
  } finally {
    clearTimeout(timer)
  }
}

export function tuneStretchNode(node: StretchNode, tuning: Pick<PreviewTuning, 'rate' | 'semitones'>): Promise<unknown> {
  return node.schedule({ active: true, semitones: workletSemitones(tuning) })
}
