import { describe, expect, it, vi } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { config } from '@/app/config'
import { afterNavigation } from './after_each'

const to = (query: Record<string, string>) => ({ query }) as unknown as RouteLocationNormalized

describe('afterNavigation', () => {
  it.each([
    [{ utm: 'spring' }, ['spring_visit']],
    [{ utm: 'autumn' }, []],
    [{}, []],
  ])('with query %j reports %j and always resets the player', (query, goals) => {
    config.campaignTag = 'spring'
    const effects = { resetDockPlayer: vi.fn(), reachGoal: vi.fn() }
    afterNavigation(to(query), effects)
    expect(effects.resetDockPlayer).toHaveBeenCalledOnce()
    expect(effects.reachGoal.mock.calls.map(([g]) => g)).toEqual(goals)
  })

  it('reports nothing when no campaign tag is configured', () => {
    config.campaignTag = ''
    const effects = { resetDockPlayer: vi.fn(), reachGoal: vi.fn() }
    afterNavigation(to({ utm: '' }), effects)
    expect(effects.reachGoal).not.toHaveBeenCalled()
  })
})
