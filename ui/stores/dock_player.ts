import { computed, ref, shallowRef, watch } from 'vue'
import { defineStore } from 'pinia'
import { useLocalStorage } from '@vueuse/core'
import { useAudioPlayer } from '@/components/player/audio_player'
import { previewTuning as tuningIn, type PreviewTuning } from '@/components/player/preview_tuning'
import type { Sample } from './catalog_types'
import { useProjectSettingStore } from './project_setting'

/** Row-started playback changes, the dock's play button and Space: at most one per interval. */
export const PLAY_THROTTLE_MS = 100
const DURATION_POLL_MS = 50

// The one owner of playback: it holds the page's audio engine, and rows and the dock only
// call its operations and read its state. A sample plays on whatever happens to its row.
export const useDockPlayerStore = defineStore('dock-player', () => {
  const engine = useAudioPlayer()
  const currentSample = ref<Sample | null>(null)
  const isPlaying = ref(false)
  const loadingId = ref<string | null>(null)
  const currentTime = ref(0)
  const duration = ref(0)
  const volume = useLocalStorage('dock-player-volume', 1)
  const isMuted = useLocalStorage('dock-player-muted', false)
  const sampleList = shallowRef<Sample[]>([])
  const project = useProjectSettingStore()
  /** The tuned preview cannot run here (no worklet); samples play as they are. */
  const previewUnavailable = ref(false)

  const effectiveVolume = computed(() => (isMuted.value ? 0 : volume.value))
  /** The current sample's audio is loading. */
  const isLoading = computed(() => loadingId.value !== null && loadingId.value === currentSample.value?.id)

  const holdsCurrent = () => !!currentSample.value && engine.loadedSampleId === currentSample.value.id

  engine.setVolume(effectiveVolume.value)
  engine.setCallbacks(
    (seconds) => {
      if (!holdsCurrent()) return
      currentTime.value = seconds
      duration.value = engine.getDuration() || duration.value
    },
    () => {
      if (!holdsCurrent()) return
      isPlaying.value = false
      currentTime.value = 0
    },
  )

  let loading: { id: string; done: Promise<boolean> } | null = null
  // The sample whose audio the engine holds, for retuning it when the project changes.
  let loadedSample: Sample | null = null

  function tuningFor(sample: Sample | null): PreviewTuning | null {
    return sample && project.previewEnabled && !previewUnavailable.value ? tuningIn(sample, project.setting) : null
  }
  /** What the preview of the current sample applies, for the dock to show. */
  const previewTuning = computed(() => tuningFor(currentSample.value))

  engine.setOnTuningUnavailable((reason) => {
    console.warn('[DockPlayer] preview tuning unavailable, playing samples as they are:', reason)
    previewUnavailable.value = true
  })
  watch(
    () => project.previewEnabled,
    (on) => engine.setTuningEnabled(on),
    { immediate: true },
  )
  watch([() => project.previewEnabled, () => project.setting], () => {
    if (loadedSample && engine.loadedSampleId === loadedSample.id) engine.setTuning(tuningFor(loadedSample))
  })

  // Loads the sample into the engine and waits for its length; false when the load failed or
  // another sample took the engine meanwhile.
  function ensureLoaded(sample: Sample): Promise<boolean> {
    if (!sample.stream_url) return Promise.resolve(false)
    if (engine.loadedSampleId === sample.id && engine.getDuration() > 0) return Promise.resolve(true)
    if (loading?.id === sample.id) return loading.done
    loadingId.value = sample.id
    engine.load(sample.stream_url, sample.id, sample.file_path)
    loadedSample = sample
    engine.setTuning(tuningFor(sample))
    const token = { id: sample.id, done: Promise.resolve(false) }
    token.done = new Promise<boolean>((resolve) => {
      const finish = (ok: boolean) => {
        clearInterval(timer)
        engine.setOnLoadErrorCallback(null)
        if (loading === token) {
          loading = null
          loadingId.value = null
        }
        resolve(ok)
      }
      engine.setOnLoadErrorCallback(() => finish(false))
      const check = () => {
        if (engine.loadedSampleId !== sample.id) finish(false)
        else if (engine.getDuration() > 0) finish(true)
      }
      const timer = setInterval(check, DURATION_POLL_MS)
      loading = token
      check()
    })
    return token.done
  }

  // A start waits for the audio; a pause or another sample meanwhile cancels it.
  let pendingStart: Sample | null = null

  async function start(sample: Sample) {
    pendingStart = sample
    const ok = await ensureLoaded(sample)
    if (pendingStart !== sample || currentSample.value?.id !== sample.id) return
    pendingStart = null
    if (!ok) return
    engine.setVolume(effectiveVolume.value)
    engine.play()
    isPlaying.value = true
    duration.value = engine.getDuration()
  }

  function stop() {
    pendingStart = null
    engine.pause()
    isPlaying.value = false
  }

  function togglePlay() {
    const sample = currentSample.value
    if (!sample?.stream_url) return
    if (pendingStart || (holdsCurrent() && engine.getIsPlaying())) stop()
    else void start(sample)
  }

  function seek(seconds: number) {
    if (!holdsCurrent()) return
    engine.seek(seconds)
    currentTime.value = seconds
  }

  function setVolume(v: number) {
    volume.value = v
    engine.setVolume(effectiveVolume.value)
  }

  function toggleMute() {
    isMuted.value = !isMuted.value
    engine.setVolume(effectiveVolume.value)
  }

  function switchToSample(sample: Sample) {
    if (currentSample.value?.id === sample.id) return
    stop()
    currentTime.value = 0
    duration.value = sample.duration_seconds ?? 0
    currentSample.value = sample
    if (holdsCurrent()) engine.seek(0)
  }

  function playSample(sample: Sample) {
    switchToSample(sample)
    togglePlay()
  }

  /** Loads a sample ahead of playing it, unless the engine holds the current sample, playing or paused. */
  function preload(sample: Sample) {
    if (loading || engine.loadedSampleId === sample.id || holdsCurrent()) return
    if (engine.getIsPlaying()) return
    void ensureLoaded(sample)
  }

  function reset() {
    stop()
    currentSample.value = null
    currentTime.value = 0
    duration.value = 0
  }

  function setSampleList(list: Sample[]) {
    sampleList.value = list
  }

  function nextSample(step: 1 | -1) {
    const list = sampleList.value
    if (!list.length) return
    const index = list.findIndex((s) => s.id === currentSample.value?.id)
    const target = index < 0 ? (step === 1 ? 0 : list.length - 1) : index + step
    if (target >= 0 && target < list.length) switchToSample(list[target])
  }

  return {
    currentSample,
    isPlaying,
    isLoading,
    currentTime,
    duration,
    volume,
    isMuted,
    effectiveVolume,
    sampleList,
    previewTuning,
    previewUnavailable,
    togglePlay,
    seek,
    setVolume,
    toggleMute,
    switchToSample,
    playSample,
    preload,
    reset,
    setSampleList,
    nextSample,
  }
})
