import type { RouteLocationNormalized } from 'vue-router'
import { config } from '@/app/config'

export interface NavigationEffects {
  /** Stops the docked player and clears its sample. */
  resetDockPlayer: () => void
  /** Reports a reached goal to the analytics counter. */
  reachGoal: (goal: string) => void
}

/** After every completed navigation, the first one included. */
export function afterNavigation(to: RouteLocationNormalized, effects: NavigationEffects): void {
  effects.resetDockPlayer()
  const tag = config.campaignTag
  if (tag && to.query.utm === tag) effects.reachGoal(`${tag}_visit`)
}
