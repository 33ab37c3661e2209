import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { config } from '@/app/config'
import { startDesktopCounter } from './desktop_counter'
import { reachGoal } from './reach_goal'

describe('startDesktopCounter', () => {
  const idle: (() => void)[] = []
  beforeEach(() => {
    idle.length = 0
    vi.stubGlobal('requestIdleCallback', (run: () => void) => idle.push(run))
  })
  afterEach(() => {
    vi.unstubAllGlobals()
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

  it('adds the frame, and so the outside script, only once the first page is up and the window idle', async () => {
    let pageUp!: () => void
    const frame = startDesktopCounter('987654', new Promise<void>((resolve) => (pageUp = resolve)))
    await Promise.resolve()
    expect(idle).toHaveLength(0)
    pageUp()
    await vi.waitFor(() => expect(idle).toHaveLength(1))
    expect(frame.isConnected).toBe(false)
    idle[0]()
    expect(frame.isConnected).toBe(true)
  })
})
