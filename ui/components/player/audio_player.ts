import { Howl } from 'howler'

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
  }

  // A second play() of a playing sound would start an overlapping copy in howler.
  play() {
    if (!this.getIsPlaying()) this.sound?.play()
  }

  pause() {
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
