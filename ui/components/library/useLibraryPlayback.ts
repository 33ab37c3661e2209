import { ref } from 'vue'
import { tryOnScopeDispose } from '@vueuse/core'
import { localAudioUrl } from '@/shell/library'

/** Plays one library file at a time from disk; works with no network. */
export function useLibraryPlayback() {
  const audio = new Audio()
  audio.preload = 'auto'
  const currentPath = ref<string | null>(null)
  const isPlaying = ref(false)
  const error = ref<string | null>(null)

  const onPlaying = () => (isPlaying.value = true)
  const onStopped = () => (isPlaying.value = false)
  const onError = () => {
    isPlaying.value = false
    error.value = 'Не удалось воспроизвести файл'
    console.error('[AudioPlayer] library file failed:', currentPath.value, audio.error?.message)
  }
  audio.addEventListener('playing', onPlaying)
  audio.addEventListener('pause', onStopped)
  audio.addEventListener('ended', onStopped)
  audio.addEventListener('error', onError)

  async function toggle(path: string): Promise<void> {
    if (currentPath.value === path && !audio.paused) {
      audio.pause()
      return
    }
    error.value = null
    if (currentPath.value !== path) {
      currentPath.value = path
      audio.src = localAudioUrl(path)
    }
    try {
      await audio.play()
    } catch (reason) {
      // A newer toggle interrupted this play; the error event reports real failures.
      if ((reason as Error).name !== 'AbortError') onError()
    }
  }

  tryOnScopeDispose(() => {
    audio.pause()
    audio.removeEventListener('playing', onPlaying)
    audio.removeEventListener('pause', onStopped)
    audio.removeEventListener('ended', onStopped)
    audio.removeEventListener('error', onError)
    audio.removeAttribute('src')
    audio.load()
  })

  return { currentPath, isPlaying, error, toggle }
}
