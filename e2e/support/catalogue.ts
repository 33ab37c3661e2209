import type { Page } from 'playwright-core'

export interface ApiSample {
  id: string
  title: string
  bpm?: number | null
  key?: string | null
  sample_type?: string
  tags: { id: number; name: string; category: string }[]
  sample_pack?: { id: string; title: string } | null
  is_favorite?: boolean
}

// Reads the reference service's catalogue directly, to know what the pages must show.
export function catalogueApi(origin: string, token?: string) {
  async function get<T>(path: string): Promise<T> {
    const res = await fetch(`${origin}${path}`, { headers: token ? { Authorization: `Bearer ${token}` } : {} })
    if (!res.ok) throw new Error(`GET ${path}: ${res.status}`)
    return (await res.json()) as T
  }
  /** Sends a change; answers the HTTP status, so a test can expect a refusal too. */
  async function send(method: string, path: string, body?: unknown): Promise<number> {
    const headers: Record<string, string> = token ? { Authorization: `Bearer ${token}` } : {}
    if (body !== undefined) headers['Content-Type'] = 'application/json'
    const res = await fetch(`${origin}${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) })
    return res.status
  }
  return { get, send }
}

// A long list draws only the rows in and near the view; each drawn row carries its position
// in the whole list, and the list the number of rows it holds.
const LIST = '[data-testid="asset-list"]'

/** The identifiers of the drawn rows, in list order. */
export async function rowIds(page: Page): Promise<string[]> {
  return page.$$eval(`${LIST} [data-asset-item]`, (rows) => rows.map((r) => r.getAttribute('data-sample-id') ?? ''))
}

/** Waits until the list holds exactly `ids` in this order: its count, and every drawn row at its place. */
export async function waitForList(page: Page, ids: string[]): Promise<void> {
  await page.waitForFunction(
    ([selector, want]) => {
      const list = document.querySelector(selector)
      const rows = [...(list?.querySelectorAll('[data-asset-item]') ?? [])]
      return (
        list?.getAttribute('data-count') === String(want.length) &&
        rows.length > 0 &&
        rows.every((r) => want[Number(r.closest('[data-index]')?.getAttribute('data-index'))] === r.getAttribute('data-sample-id'))
      )
    },
    [LIST, ids] as const,
  )
}

/** The number of rows the list holds, drawn or not. */
export async function listCount(page: Page): Promise<number> {
  return page.$eval(LIST, (list) => Number(list.getAttribute('data-count')))
}

type HowlerWindow = { Howler?: { _howls: { _sounds: { _node?: HTMLAudioElement }[] }[] } }

// The position of the page's one streamed sound, read from howler's own registry.
export async function mediaTime(page: Page): Promise<number> {
  return page.evaluate(() => {
    const node = (window as unknown as HowlerWindow).Howler?._howls.at(-1)?._sounds[0]?._node
    return node ? node.currentTime : -1
  })
}

/** How many of the page's sounds are playing now; a paused element's time stands still. */
export async function soundsPlaying(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      ((window as unknown as HowlerWindow).Howler?._howls ?? []).flatMap((howl) => howl._sounds).filter((sound) => sound._node && !sound._node.paused)
        .length,
  )
}

// The dock takes one play or pause press per this window and drops the rest, as one double click is one press.
const PLAY_THROTTLE_MS = 100

/** The page's clock at a play or pause press, to pace the next one with `waitForNextPress`. */
export async function pressedAt(page: Page): Promise<number> {
  return page.evaluate(() => Date.now())
}

/** Waits until the dock takes a new press: its throttle window since `pressed` has closed on the page's own clock. */
export async function waitForNextPress(page: Page, pressed: number): Promise<void> {
  await page.waitForFunction(([since, window]) => Date.now() - since >= window, [pressed, PLAY_THROTTLE_MS] as const)
}
