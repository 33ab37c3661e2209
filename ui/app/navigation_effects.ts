import { useDockPlayerStore } from '@/stores/dock_player'
import { reachGoal } from './analytics/reach_goal'
import type { NavigationEffects } from './router/after_each'

// What every completed navigation does besides rendering.
export const navigationEffects: NavigationEffects = {
  resetDockPlayer: () => useDockPlayerStore().reset(),
  reachGoal,
}
