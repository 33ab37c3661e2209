import { computed, ref } from 'vue'
import { useRouter } from 'vue-router'
import type { Sample } from '@/stores/catalog_types'
import { useSessionStore } from '@/stores/session'
import { useSampleStore } from '@/stores/sample'

// A favourite control keeps the state it last showed; each list store then decides from its own copy.
export function useFavoriteToggle(sample: () => Sample | null) {
  const session = useSessionStore()
  const samples = useSampleStore()
  const router = useRouter()
  // The state shown last, for the sample it was shown for: another sample shows its own again,
  // without a watcher per control (rows of long lists each have one).
  const override = ref<{ id: string; favorite: boolean } | null>(null)
  const busy = ref(false)

  const shown = computed(() => {
    const s = sample()
    return override.value && override.value.id === s?.id ? override.value.favorite : !!s?.is_favorite
  })

  async function toggle() {
    const s = sample()
    if (!s) return
    if (!session.loggedIn) {
      await router.push({ name: 'Auth' })
      return
    }
    busy.value = true
    override.value = { id: s.id, favorite: !shown.value }
    try {
      await session.toggleFavorite(s.id)
      await samples.toggleFavorite(s.id)
    } finally {
      busy.value = false
    }
  }

  return { shown, busy, toggle }
}
