import type { PreviewTuning } from './preview_tuning'
import { createStretchNode, tuneStretchNode, type StretchNode } from './stretch_chain'

/**
 * The Web Audio path of tuned previews: the streaming media element feeds the stretch worklet.
 * Nothing is built until the preview is first tuned; an element once taken into the graph
 * stays there (the browser allows no way back) and plays straight to the output when untuned.
 */
export class PreviewRoute {
  private context: AudioContext | null = null
  private stretch: Promise<StretchNode | null> | null = null
  private readonly sources = new WeakMap<HTMLMediaElement, MediaElementAudioSourceNode>()
  private unavailable = false

  /** Called once, when the worklet cannot start and previews play untuned. */
  onUnavailable: ((reason: unknown) => void) | null = null

  /** Builds the context and the worklet ahead of the first tuned play; null when they cannot run. */
  prepare(): Promise<StretchNode | null> {
    this.stretch ??= this.build()
    return this.stretch
  }

  /** Starts the context; browsers hold it suspended until a user gesture. */
  resume() {
    if (this.context?.state === 'suspended') void this.context.resume().catch(() => undefined)
  }

  /**
   * Sends `element` through the worklet tuned to `tuning`, or straight out when `tuning` is null;
   * false when the tuning cannot be applied and the element plays as it is.
   */
  async route(element: HTMLMediaElement, tuning: PreviewTuning | null): Promise<boolean> {
    if (!tuning) {
      this.direct(element)
      return true
    }
    const stretch = await this.prepare()
    if (!stretch || !this.context) return false
    await tuneStretchNode(stretch, tuning)
    const source = this.sourceOf(this.context, element)
    source.disconnect()
    source.connect(stretch)
    this.resume()
    return true
  }

  private direct(element: HTMLMediaElement) {
    const source = this.sources.get(element)
    if (!source || !this.context) return
    source.disconnect()
    source.connect(this.context.destination)
  }

  private sourceOf(context: AudioContext, element: HTMLMediaElement): MediaElementAudioSourceNode {
    let source = this.sources.get(element)
    if (!source) {
      source = context.createMediaElementSource(element)
      this.sources.set(element, source)
    }
    return source
  }

  private async build(): Promise<StretchNode | null> {
    try {
      this.context = new AudioContext({ latencyHint: 'interactive' })
      const node = await createStretchNode(this.context)
      node.connect(this.context.destination)
      return node
    } catch (error) {
      void this.context?.close().catch(() => undefined)
      this.context = null
      if (!this.unavailable) {
        this.unavailable = true
        this.onUnavailable?.(error)
      }
      return null
    }
  }
}
