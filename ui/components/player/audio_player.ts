import { Howl } from 'howler'
import { PreviewRoute } from './preview_route'
import type { PreviewTuning } from './preview_tuning'

type TimeCallback = (seconds: number) => void
type Callback = () => void

const AUDIO_FORMATS = ['mp3', 'wav', 'flac', 'ogg', 'm4a', 'aac', 'webm']

// Howler picks a codec by extension; stream addresses often carry none, so take it from
// the stored file path when the address has no usable one.
function audioFormat(url: string, hint?: string): string {
  const fromUrl = url.split('?')[0].split('.').pop()?.toLowerCase()
  if (fromUrl && AUDIO_FORMATS.includes(fromUrl)) return fromUrl
  const fromHint = hint?.split('.').pop()?.toLowerCase()
  return fromHint && AUDIO_FORMATS.includes(fromHint) ? fromHint : 'mp3'
}

// howler keeps its media element to itself; a tuned preview takes it into the Web Audio graph.
function mediaElementOf(sound: Howl): HTMLMediaElement | null {
  const node = (sound as unknown as { _sounds?: { _node?: unknown }[] })._sounds?.[0]?._node
  return node instanceof HTMLMediaElement ? node : null
}

// Web Audio reads a media element's samples only when it was fetched with CORS; an element
// that already loaded without it loads again from where it was.
function allowWebAudio(element: HTMLMediaElement) {
  if (element.crossOrigin === 'anonymous') return
  const at = element.currentTime
  const playing = !element.paused
  element.crossOrigin = 'anonymous'
  element.load()
  element.currentTime = at
  if (playing) void element.play().catch(() => undefined)
}

// The one streaming engine of the page: a single sound at a time, played through a
// media element rather than decoded into memory.
export class AudioPlayer {
  private sound: Howl | null = null
  private sampleId: string | null = null
  private volume = 1
  private frame = 0
  private onTimeUpdate: TimeCallback | null = null
  private onEnded: Callback | null = null
  private onLoad: Callback | null = null
  private onLoadError: Callback | null = null
  private readonly route = new PreviewRoute()
  private tuningEnabled = false
  private tuning: PreviewTuning | null = null
  private tuningApplied: Promise<void> | null = null
  private playRequest = 0

  get loadedSampleId(): string | null {
    return this.sampleId
  }

  load(url: string, sampleId: string, formatHint?: string) {
    if (this.sound && this.sampleId === sampleId) return
    this.stopUpdates()
    this.sound?.unload()
    this.sampleId = sampleId
    const sound: Howl = new Howl({
      src: [url],
      format: [audioFormat(url, formatHint)],
      html5: true,
      preload: true,
      volume: this.volume,
      onload: () => {
        if (this.sound === sound) this.onLoad?.()
      },
      onend: () => {
        if (this.sound !== sound) return
        this.stopUpdates()
        this.onEnded?.()
      },
      onplay: () => {
        if (this.sound === sound) this.startUpdates()
      },
      onloaderror: (_id, error) => {
        console.error('[AudioPlayer] load error:', error)
        if (this.sound === sound) this.onLoadError?.()
      },
    })
    this.sound = sound
    const element = this.tuningEnabled ? mediaElementOf(sound) : null
    // Before the element's fetch starts, which waits for the current task to end.
    if (element) element.crossOrigin = 'anonymous'
  }

  /**
   * Tuned previews on or off. On, media loads with CORS and the worklet starts ahead of the
   * first tuned play; off, loading is as it always was.
   */
  setTuningEnabled(on: boolean) {
    this.tuningEnabled = on
    if (on) void this.route.prepare()
  }

  /** Plays the loaded sound with `tuning`, or untuned when null. */
  setTuning(tuning: PreviewTuning | null) {
    if (!tuning && !this.tuning) return
    this.tuning = tuning
    const applied = this.applyTuning()
    this.tuningApplied = applied
    void applied.finally(() => {
      if (this.tuningApplied === applied) this.tuningApplied = null
    })
  }

  setOnTuningUnavailable(cb: ((reason: unknown) => void) | null) {
    this.route.onUnavailable = cb
  }

  // The media plays at the tuning's rate with its pitch moving along, as plain resampling;
  // the worklet then sets the pitch where the tuning wants it.
  private async applyTuning() {
    const sound = this.sound
    const element = sound && mediaElementOf(sound)
    if (!sound || !element) return
    const tuning = this.tuning
    if (tuning) allowWebAudio(element)
    const routed = await this.route.route(element, tuning)
    if (sound !== this.sound || tuning !== this.tuning) return
    const rate = tuning && routed ? tuning.rate : 1
    if (sound.rate() !== rate) sound.rate(rate)
    element.preservesPitch = rate === 1
  }

  // A second play() of a playing sound would start an overlapping copy in howler.
  play() {
    if (this.getIsPlaying()) return
    if (this.tuning) this.route.resume()
    const sound = this.sound
    if (!this.tuningApplied) {
      sound?.play()
      return
    }
    // Tuned audio waits for its chain; a pause or another sound meanwhile cancels it.
    const request = ++this.playRequest
    void this.tuningApplied.then(() => {
      if (request === this.playRequest && sound === this.sound && !this.getIsPlaying()) sound?.play()
    })
  }

  pause() {
    this.playRequest++
    this.sound?.pause()
    this.stopUpdates()
  }

  toggle() {
    if (this.getIsPlaying()) this.pause()
    else this.play()
  }

  seek(seconds: number) {
    this.sound?.seek(seconds)
    this.onTimeUpdate?.(seconds)
  }

  setVolume(v: number) {
    this.volume = Math.min(1, Math.max(0, v))
    this.sound?.volume(this.volume)
  }

  getCurrentTime(): number {
    const t = this.sound?.seek()
    return typeof t === 'number' && Number.isFinite(t) ? t : 0
  }

  getDuration(): number {
    const d = this.sound?.duration() ?? 0
    return Number.isFinite(d) ? d : 0
  }

  getIsPlaying(): boolean {
    return this.sound?.playing() ?? false
  }

  setCallbacks(onTime: TimeCallback | null, onEnd: Callback | null) {
    this.onTimeUpdate = onTime
    this.onEnded = onEnd
  }

  setOnLoadCallback(cb: Callback | null) {
    this.onLoad = cb
  }

  setOnLoadErrorCallback(cb: Callback | null) {
    this.onLoadError = cb
  }

  destroy() {
    this.stopUpdates()
    this.sound?.unload()
    this.sound = null
    this.sampleId = null
    this.onTimeUpdate = null
    this.onEnded = null
    this.onLoad = null
    this.onLoadError = null
  }

  private startUpdates() {
    this.stopUpdates()
    const tick = () => {
      if (!this.getIsPlaying()) {
        this.frame = 0
        return
      }
      this.onTimeUpdate?.(this.getCurrentTime())
      this.frame = requestAnimationFrame(tick)
    }
    this.frame = requestAnimationFrame(tick)
  }

  private stopUpdates() {
    if (this.frame) cancelAnimationFrame(this.frame)
    this.frame = 0
  }
}

let shared: AudioPlayer | null = null

export function useAudioPlayer(): AudioPlayer {
  shared ??= new AudioPlayer()
  return shared
}
