import { afterEach, describe, expect, it, vi } from 'vitest'
import { config } from '@/app/config'
import { startDesktopCounter } from './desktop_counter'
import { reachGoal } from './reach_goal'

describe('startDesktopCounter', () => {
  afterEach(() => {
    delete (window as unknown as { ym?: unknown }).ym
    config.analyticsCounterId = ''
    document.body.innerHTML = ''
  })

  it('opens the counter in a sandboxed frame of its own origin, told the page it reports', () => {
    const frame = startDesktopCounter('987654')
    const address = new URL(frame.src.replace('vantix://', 'http://'))
    expect(frame.src.startsWith('vantix://analytics/analytics-frame.html?')).toBe(true)
    expect(Object.fromEntries(address.searchParams)).toEqual({
      id: '987654',
      app: location.origin,
      url: location.href,
      referrer: document.referrer,
    })
    expect(frame.getAttribute('sandbox')).toBe('allow-scripts allow-same-origin')
    expect(frame.style.display).toBe('none')
  })

  it('forwards the goals the UI reaches to the frame only, those before its load once it loaded', () => {
    config.analyticsCounterId = '987654'
    const frame = startDesktopCounter('987654')
    const posted = vi.fn()
    Object.defineProperty(frame, 'contentWindow', { value: { postMessage: posted } })
    reachGoal('early')
    expect(posted).not.toHaveBeenCalled()
    frame.dispatchEvent(new Event('load'))
    reachGoal('spring_visit')
    expect(posted.mock.calls).toEqual([
      [{ goal: 'early' }, 'vantix://analytics'],
      [{ goal: 'spring_visit' }, 'vantix://analytics'],
    ])
  })
})
