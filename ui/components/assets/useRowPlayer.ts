import { nextTick, onMounted, onBeforeUnmount, ref, watch } from 'vue'
import type { Sample } from '@/stores/catalog_types'
import { useDockPlayerStore, type RowPlayer } from '@/stores/dock_player'
import { useAudioPlayer, type AudioPlayer } from '@/components/player/audio_player'

export const PLAY_THROTTLE_MS = 100
const DURATION_POLL_MS = 50

export interface RowPlayerOptions {
  // Moves the waveform's progress.
  onProgress?: (seconds: number) => void
}

// A row's playback: loads its sample into the shared engine on demand and mirrors the
// engine into the dock-player store while its sample is the current one.
export function useRowPlayer(sample: () => Sample, options: RowPlayerOptions = {}) {
  const dock = useDockPlayerStore()
  const loaded = ref(false)
  let engine: AudioPlayer | null = null

  const isCurrent = () => dock.currentSample?.id === sample().id
  const ownsEngine = () => engine !== null && engine.loadedSampleId === sample().id

  function ensureLoaded(): Promise<void> {
    const s = sample()
    if (loaded.value || !s.stream_url) return Promise.resolve()
    dock.isLoading = true
    const shared = useAudioPlayer()
    engine = shared
    shared.load(s.stream_url, s.id, s.file_path)
    return new Promise((resolve) => {
      let timer: ReturnType<typeof setInterval> | undefined
      const finish = (ok: boolean) => {
        clearInterval(timer)
        shared.setOnLoadErrorCallback(null)
        if (ok) loaded.value = true
        dock.isLoading = false
        resolve()
      }
      shared.setOnLoadCallback(() => (loaded.value = true))
      // A load error, or another row taking the engine, ends the wait for the length.
      shared.setOnLoadErrorCallback(() => finish(false))
      const check = () => {
        if (shared.loadedSampleId !== s.id) finish(false)
        else if (shared.getDuration() > 0) finish(true)
      }
      check()
      if (!loaded.value && dock.isLoading) timer = setInterval(check, DURATION_POLL_MS)
    })
  }

  function onTime(seconds: number) {
    if (!isCurrent()) return
    dock.currentTime = seconds
    dock.duration = engine?.getDuration() ?? dock.duration
    options.onProgress?.(seconds)
  }

  function onEnd() {
    if (!isCurrent()) return
    dock.isPlaying = false
    dock.currentTime = 0
  }

  async function play() {
    await ensureLoaded()
    if (!engine || !ownsEngine()) return
    engine.setVolume(dock.effectiveVolume)
    engine.setCallbacks(onTime, onEnd)
    engine.play()
    if (isCurrent()) {
      dock.isPlaying = true
      dock.currentSample = sample()
      dock.duration = engine.getDuration()
    }
  }

  function pause() {
    if (!engine || !ownsEngine()) return
    engine.pause()
    if (isCurrent()) dock.isPlaying = false
  }

  async function toggle() {
    await ensureLoaded()
    if (!engine || !ownsEngine()) return
    if (engine.getIsPlaying()) {
      engine.pause()
      if (isCurrent()) dock.isPlaying = false
    } else await play()
  }

  function seek(seconds: number) {
    if (!engine || !ownsEngine()) return
    engine.seek(seconds)
    options.onProgress?.(seconds)
  }

  function setVolume(v: number) {
    if (engine && ownsEngine()) engine.setVolume(v)
  }

  function destroy() {
    destroyFor(sample().id)
  }

  const player: RowPlayer = {
    play,
    pause,
    toggle,
    seek,
    setVolume,
    destroy,
    isPlaying: () => ownsEngine() && engine!.getIsPlaying(),
  }

  // Preloading on hover never takes the engine from a sound that is playing.
  function preload() {
    const shared = useAudioPlayer()
    if (loaded.value || !sample().stream_url) return
    if (shared.getIsPlaying() && shared.loadedSampleId !== sample().id) return
    void ensureLoaded()
  }

  // At most one row-started change per interval; a plain timestamp, as a throttle wrapper per
  // row added up in long lists.
  let lastPlayAt = -Infinity
  function playFromRow() {
    const now = Date.now()
    if (now - lastPlayAt < PLAY_THROTTLE_MS) return
    lastPlayAt = now
    const s = sample()
    if (!s.stream_url) return
    dock.switchToSample(s)
    dock.togglePlay()
  }

  watch(
    () => dock.currentSample?.id,
    (id) => {
      if (id === sample().id) {
        if (ownsEngine()) engine!.setVolume(dock.effectiveVolume)
      } else if (engine) {
        if (ownsEngine()) engine.pause()
        loaded.value = false
      }
    },
  )

  watch(
    () => dock.isPlaying,
    async (on) => {
      if (!isCurrent() || !engine) return
      if (on) {
        if (dock.getCurrentPlayer() !== player) return
        if (!loaded.value) await ensureLoaded()
        if (ownsEngine() && !engine.getIsPlaying()) await play()
      } else if (ownsEngine() && engine.getIsPlaying()) engine.pause()
    },
  )

  // The player is keyed by sample id; a new sample in the same row moves the registration.
  watch(
    () => sample().id,
    (id, old) => {
      if (old === undefined) return
      dock.unregisterPlayer(old, player)
      destroyFor(old)
      dock.registerPlayer(id, player)
    },
  )

  function destroyFor(id: string) {
    engine?.release(id)
    engine = null
    loaded.value = false
  }

  // A row mounted for a sample whose sound is loaded (the list switching between its wide
  // and narrow layouts) takes that sound over, so playback goes on uninterrupted.
  function adopt() {
    const shared = useAudioPlayer()
    if (shared.loadedSampleId !== sample().id) return
    engine = shared
    loaded.value = true
    if (isCurrent()) shared.setCallbacks(onTime, onEnd)
  }

  onMounted(() => {
    dock.registerPlayer(sample().id, player)
    adopt()
  })
  onBeforeUnmount(() => {
    const id = sample().id
    const held = engine
    dock.unregisterPlayer(id, player)
    engine = null
    loaded.value = false
    // Released once the update is through, unless a new row for the sample took it over.
    void nextTick(() => {
      if (!held || dock.hasPlayer(id) || held.loadedSampleId !== id) return
      held.release(id)
      if (dock.currentSample?.id === id) dock.isPlaying = false
    })
  })

  return { player, loaded, preload, playFromRow }
}
