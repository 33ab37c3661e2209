import { config } from '@/app/config'

type CounterCall = (id: number, method: 'reachGoal', goal: string) => void

/** Reports a reached goal to the analytics counter; nothing when no counter runs on the page. */
export function reachGoal(goal: string): void {
  const ym = (window as unknown as { ym?: CounterCall }).ym
  if (!ym || !config.analyticsCounterId) return
  ym(Number(config.analyticsCounterId), 'reachGoal', goal)
}
