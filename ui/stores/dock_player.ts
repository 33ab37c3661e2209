import { computed, ref, shallowRef } from 'vue'
import { defineStore } from 'pinia'
import { useLocalStorage } from '@vueuse/core'
import type { Sample } from './catalog_types'

// What a sample row registers so the dock can drive its playback.
export interface RowPlayer {
  play: () => void | Promise<void>
  pause: () => void
  toggle: () => void | Promise<void>
  seek: (seconds: number) => void
  setVolume: (volume: number) => void
  destroy: () => void
  isPlaying: () => boolean
}

export const useDockPlayerStore = defineStore('dock-player', () => {
  const currentSample = ref<Sample | null>(null)
  const isPlaying = ref(false)
  const isLoading = ref(false)
  const currentTime = ref(0)
  const duration = ref(0)
  const volume = useLocalStorage('dock-player-volume', 1)
  const isMuted = useLocalStorage('dock-player-muted', false)
  const players = new Map<string, RowPlayer>()
  const sampleList = shallowRef<Sample[]>([])

  const effectiveVolume = computed(() => (isMuted.value ? 0 : volume.value))

  function getCurrentPlayer(): RowPlayer | null {
    const id = currentSample.value?.id
    return (id !== undefined && players.get(id)) || null
  }

  function registerPlayer(id: string, player: RowPlayer) {
    players.set(id, player)
    if (currentSample.value?.id === id) player.setVolume(effectiveVolume.value)
  }

  function unregisterPlayer(id: string, player?: RowPlayer) {
    if (player && players.get(id) !== player) return
    players.delete(id)
  }

  function hasPlayer(id: string): boolean {
    return players.has(id)
  }

  function togglePlay() {
    void getCurrentPlayer()?.toggle()
  }

  function seek(seconds: number) {
    getCurrentPlayer()?.seek(seconds)
  }

  function setVolume(v: number) {
    volume.value = v
    getCurrentPlayer()?.setVolume(effectiveVolume.value)
  }

  function toggleMute() {
    isMuted.value = !isMuted.value
    getCurrentPlayer()?.setVolume(effectiveVolume.value)
  }

  function pauseAll() {
    for (const player of players.values()) {
      try {
        player.pause()
      } catch {
        // a row that is going away may fail to pause; the others still must
      }
    }
  }

  function switchToSample(sample: Sample) {
    if (currentSample.value?.id === sample.id) return
    pauseAll()
    isPlaying.value = false
    currentTime.value = 0
    currentSample.value = sample
    const player = players.get(sample.id)
    if (player) {
      player.seek(0)
      player.setVolume(effectiveVolume.value)
    }
  }

  function playSample(sample: Sample) {
    switchToSample(sample)
    togglePlay()
  }

  function reset() {
    pauseAll()
    isPlaying.value = false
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
    getCurrentPlayer,
    registerPlayer,
    unregisterPlayer,
    togglePlay,
    seek,
    setVolume,
    toggleMute,
    switchToSample,
    playSample,
    reset,
    setSampleList,
    nextSample,
    hasPlayer,
  }
})
