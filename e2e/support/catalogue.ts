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
  return { get }
}

export async function rowIds(page: Page): Promise<string[]> {
  return page.$$eval('[data-testid="asset-list"] [data-asset-item]', (rows) => rows.map((r) => r.getAttribute('data-sample-id') ?? ''))
}

// The position of the page's one streamed sound, read from howler's own registry.
export async function mediaTime(page: Page): Promise<number> {
  return page.evaluate(() => {
    const howler = (window as unknown as { Howler?: { _howls: { _sounds: { _node?: HTMLAudioElement }[] }[] } }).Howler
    const node = howler?._howls.at(-1)?._sounds[0]?._node
    return node ? node.currentTime : -1
  })
}
