import { useDockPlayerStore } from '@/stores/dock_player'
import type { NavigationEffects } from './router/after_each'

// What every completed navigation does besides rendering; the analytics counter plugs
// in here when it lands.
export const navigationEffects: NavigationEffects = {
  resetDockPlayer: () => useDockPlayerStore().reset(),
  reachGoal: () => {},
}
