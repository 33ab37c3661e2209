import { afterEach, describe, expect, it, vi } from 'vitest'
import { config } from '@/app/config'
import { reachGoal } from './reach_goal'

describe('reachGoal', () => {
  afterEach(() => {
    delete (window as unknown as { ym?: unknown }).ym
    config.analyticsCounterId = ''
  })

  it('reports the goal to the configured counter', () => {
    const ym = vi.fn()
    Object.assign(window, { ym })
    config.analyticsCounterId = '987654'
    reachGoal('spring_visit')
    expect(ym).toHaveBeenCalledWith(987654, 'reachGoal', 'spring_visit')
  })

  it('does nothing without a counter on the page', () => {
    config.analyticsCounterId = '987654'
    expect(() => reachGoal('spring_visit')).not.toThrow()
  })
})
