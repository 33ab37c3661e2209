import type { NavigationEffects } from './router/after_each'

// What every completed navigation does besides rendering; the docked player and the
// analytics counter plug in here when they land.
export const navigationEffects: NavigationEffects = {
  resetDockPlayer: () => {},
  reachGoal: () => {},
}
