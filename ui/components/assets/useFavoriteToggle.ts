import { computed, ref, watch } from 'vue'
import { useRouter } from 'vue-router'
import type { Sample } from '@/stores/catalog_types'
import { useSessionStore } from '@/stores/session'
import { useSampleStore } from '@/stores/sample'

// A favourite control keeps the state it last showed; each list store then decides from its own copy.
export function useFavoriteToggle(sample: () => Sample | null) {
  const session = useSessionStore()
  const samples = useSampleStore()
  const router = useRouter()
  const override = ref<boolean | null>(null)
  const busy = ref(false)

  watch(
    () => sample()?.id,
    () => (override.value = null),
  )

  const shown = computed(() => override.value ?? !!sample()?.is_favorite)

  async function toggle() {
    const s = sample()
    if (!s) return
    if (!session.loggedIn) {
      await router.push({ name: 'Auth' })
      return
    }
    busy.value = true
    override.value = !shown.value
    try {
      await session.toggleFavorite(s.id)
      await samples.toggleFavorite(s.id)
    } finally {
      busy.value = false
    }
  }

  return { shown, busy, toggle }
}
