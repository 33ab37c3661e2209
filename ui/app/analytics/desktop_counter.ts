import { ANALYTICS_FRAME_ORIGIN, ANALYTICS_FRAME_PATH } from './analytics_frame'

type CounterCall = (id: number, method: 'reachGoal', goal: string) => void

/**
 * Desktop build: the page holds the bridge, and its content-security policy keeps the counter's
 * outside script out of it. The counter runs in a hidden frame of another origin instead, which is
 * told the page it reports and then each goal the UI reaches, and can reach nothing of the app.
 * The frame and its outside script load off the start's path: once `ready` (the first page is
 * up) and the window is idle. Goals reached before then wait for the frame.
 */
export function startDesktopCounter(counterId: string, ready: Promise<unknown> = Promise.resolve()): HTMLIFrameElement {
  const frame = document.createElement('iframe')
  const query = new URLSearchParams({ id: counterId, app: location.origin, url: location.href, referrer: document.referrer })
  frame.src = `${ANALYTICS_FRAME_ORIGIN}${ANALYTICS_FRAME_PATH}?${query}`
  frame.setAttribute('sandbox', 'allow-scripts allow-same-origin')
  frame.setAttribute('aria-hidden', 'true')
  frame.tabIndex = -1
  frame.style.display = 'none'
  const waiting: string[] = []
  let loaded = false
  const post = (goal: string) => frame.contentWindow?.postMessage({ goal }, ANALYTICS_FRAME_ORIGIN)
  frame.addEventListener(
    'load',
    () => {
      loaded = true
      waiting.splice(0).forEach(post)
    },
    { once: true },
  )
  void ready.then(() => requestIdleCallback(() => document.body.appendChild(frame)))
  const forward: CounterCall = (_id, method, goal) => {
    if (method !== 'reachGoal') return
    if (loaded) post(goal)
    else waiting.push(goal)
  }
  Object.assign(window, { ym: forward })
  return frame
}
