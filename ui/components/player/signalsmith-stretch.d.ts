// The package ships no types; these cover the part of its node that we use.
declare module 'signalsmith-stretch' {
  export interface StretchSchedule {
    output?: number
    active?: boolean
    rate?: number
    semitones?: number
  }
  export interface StretchNode extends AudioWorkletNode {
    schedule(change: StretchSchedule): Promise<unknown>
    start(when?: number): Promise<unknown>
    stop(when?: number): Promise<unknown>
    configure(config: { blockMs?: number; intervalMs?: number; preset?: 'default' | 'cheaper' }): Promise<unknown>
    latency(): Promise<number>
  }
  interface CreateStretchNode {
    (context: BaseAudioContext, options?: AudioWorkletNodeOptions): Promise<StretchNode>
    /** The worklet module to load; without it the package builds one from a blob address. */
    moduleUrl?: string
  }
  const SignalsmithStretch: CreateStretchNode
  export default SignalsmithStretch
}
