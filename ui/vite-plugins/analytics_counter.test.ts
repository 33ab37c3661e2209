// @vitest-environment-options { "settings": { "handleDisabledFileLoadingAsSuccess": true } }
import { afterEach, describe, expect, it } from 'vitest'
import { DEFAULT_PIXEL_URL, DEFAULT_SCRIPT_URL, analyticsFramePage, counterScript, counterTags } from './analytics_counter'

const settings = (fields: { counterId?: string; siteVerification?: string } = {}) => ({
  counterId: '',
  siteVerification: '',
  scriptUrl: DEFAULT_SCRIPT_URL,
  pixelUrl: DEFAULT_PIXEL_URL,
  ...fields,
})

type Queued = { a: IArguments[] }
const counter = () => (window as unknown as { ym?: Queued }).ym

function runSnippet(counterId: string) {
  new Function(counterScript(settings({ counterId })))()
}

describe('counterTags', () => {
  it('leaves the counter out when no number is configured', () => {
    expect(counterTags(settings())).toEqual([])
  })

  it('carries the site-verification tag alone when only it is configured', () => {
    expect(counterTags(settings({ siteVerification: 'abc"123' }))).toEqual([
      { tag: 'meta', attrs: { name: 'yandex-verification', content: 'abc"123' } },
    ])
  })

  it('adds the counter script and an off-screen pixel for the same counter', () => {
    const [script, pixel] = counterTags(settings({ counterId: '987654' }))
    expect(script).toMatchObject({ tag: 'script', injectTo: 'head' })
    expect(pixel.tag).toBe('noscript')
    expect(pixel.children).toContain('src="https://mc.yandex.ru/watch/987654"')
    expect(pixel.children).toContain('left:-9999px')
  })

  it('refuses a counter number that is not a number', () => {
    expect(() => counterTags(settings({ counterId: '1"); alert(1' }))).toThrow(
      'analytics counter id must be a number, got "1"); alert(1"',
    )
  })
})

describe('counterScript', () => {
  afterEach(() => {
    delete (window as unknown as { ym?: unknown }).ym
    delete window.__VANTIX_CONFIG__
    document.head.innerHTML = ''
  })

  it('queues the init call with the fixed options until the counter script arrives', () => {
    runSnippet('987654')
    const [call] = counter()!.a
    expect([...call]).toEqual([
      987654,
      'init',
      {
        ssr: true,
        webvisor: true,
        clickmap: true,
        ecommerce: 'dataLayer',
        referrer: document.referrer,
        url: window.location.href,
        accurateTrackBounce: true,
        trackLinks: true,
      },
    ])
  })

  it('inserts the counter script once, loaded asynchronously', () => {
    runSnippet('987654')
    runSnippet('987654')
    const scripts = [...document.querySelectorAll('script')]
    expect(scripts.map((s) => s.src)).toEqual(['https://mc.yandex.ru/metrika/tag.js?id=987654'])
    expect(scripts[0].async).toBe(true)
  })

  it.each([
    ['a number from the host', '111', 111],
    ['no number from the host', '', 987654],
    ['something else from the host', 'x', 987654],
  ])('uses the build number unless the host names another: %s', (_, configured, used) => {
    window.__VANTIX_CONFIG__ = { analyticsCounterId: configured }
    runSnippet('987654')
    expect(counter()!.a[0][0]).toBe(used)
  })
})

describe('analyticsFramePage', () => {
  const app = 'vantix://localhost'
  const frameScript = () => /<script>([\s\S]*)<\/script>/.exec(analyticsFramePage(settings()))![1]

  afterEach(() => {
    delete (window as unknown as { ym?: unknown }).ym
    document.head.innerHTML = ''
    history.replaceState(null, '', '/')
  })

  function openFrame(query: Record<string, string>) {
    history.replaceState(null, '', `/analytics-frame.html?${new URLSearchParams(query)}`)
    new Function(frameScript())()
  }

  // One frame per test file: its message listener stays on the window.
  it("reports the page it is told of, then takes goals from its parent at the app's origin only", () => {
    openFrame({ id: '987654', app, url: 'vantix://localhost/samples', referrer: '' })
    expect([...counter()!.a[0]]).toEqual([
      987654,
      'init',
      expect.objectContaining({ url: 'vantix://localhost/samples', referrer: '', webvisor: true, trackLinks: true }),
    ])
    expect([...document.querySelectorAll('script')].map((s) => s.src)).toEqual([`${DEFAULT_SCRIPT_URL}?id=987654`])

    const message = (origin: string, data: unknown) =>
      window.dispatchEvent(new MessageEvent('message', { data, origin, source: window.parent }))
    message(app, { goal: 'spring_visit' })
    message('https://elsewhere.example', { goal: 'forged' })
    message(app, { goal: 7 })
    expect(counter()!.a.slice(1).map((call) => [...call])).toEqual([[987654, 'reachGoal', 'spring_visit']])
  })

  it('does nothing without a counter or the app origin', () => {
    openFrame({ app })
    expect(counter()).toBeUndefined()
  })
})
