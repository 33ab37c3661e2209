import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { createMemoryHistory, createRouter, type RouteRecordRaw } from 'vue-router'
import { setTokens } from '@/api'
import { navigationGuard } from './guards'
import { routes } from './routes'

function serveProfile(role: string | null) {
  const fetchMock = vi.fn(async () =>
    role
      ? new Response(JSON.stringify({ id: '1', username: 'u', email: 'u@x', role }), { status: 200 })
      : new Response(JSON.stringify({ detail: 'down' }), { status: 503 }),
  )
  vi.stubGlobal('fetch', fetchMock)
  return fetchMock
}

// The real table with every page swapped for a blank one: the guards never look at pages.
const blank = { render: () => null }
const withBlankPages = (records: RouteRecordRaw[]): RouteRecordRaw[] =>
  records.map((r) => ({ ...r, ...('component' in r ? { component: blank } : {}), children: r.children && withBlankPages(r.children) }) as RouteRecordRaw)

async function land(path: string): Promise<string> {
  const router = createRouter({ history: createMemoryHistory(), routes: withBlankPages(routes) })
  router.beforeEach(navigationGuard)
  await router.push(path)
  return String(router.currentRoute.value.name ?? router.currentRoute.value.path)
}

beforeEach(() => {
  setActivePinia(createPinia())
  localStorage.clear()
  setTokens(null, null)
  vi.unstubAllGlobals()
})

const H = 'Home'
// Where each path ends for each visitor: no token, then each role.
const matrix: [string, Record<string, string>][] = [
  ['/favourites', { anonymous: 'Auth', user: 'Favourites', artist: 'Favourites', moderator: 'Favourites', partner: 'Favourites', admin: 'Favourites' }],
  ['/auth', { anonymous: 'Auth', user: H, artist: H, moderator: H, partner: H, admin: H }],
  ['/me/packs', { anonymous: 'Auth', user: H, artist: 'MyPacks', moderator: H, partner: 'MyPacks', admin: 'MyPacks' }],
  ['/me/packs/upload', { anonymous: 'Auth', user: H, artist: 'MyPackUpload', moderator: H, partner: 'MyPackUpload', admin: 'MyPackUpload' }],
  ['/me/packs/7', { anonymous: 'Auth', user: H, artist: 'MyPackDetail', moderator: H, partner: 'MyPackDetail', admin: 'MyPackDetail' }],
  ['/moderation', { anonymous: 'Auth', user: H, artist: H, moderator: 'Moderation', partner: H, admin: 'Moderation' }],
  ['/me/partnership', { anonymous: 'Auth', user: H, artist: H, moderator: H, partner: 'Partnership', admin: 'Partnership' }],
  ['/admin', { anonymous: 'Auth', user: H, artist: H, moderator: H, partner: H, admin: 'AdminUpload' }],
  ['/admin/telegram-stats', { anonymous: 'Auth', user: H, artist: H, moderator: H, partner: H, admin: 'AdminTelegramStats' }],
  ['/sample/5', { anonymous: 'Sample', user: 'Sample', artist: 'Sample', moderator: 'Sample', partner: 'Sample', admin: 'Sample' }],
  ['/legal/terms', { anonymous: 'LegalTerms', user: 'LegalTerms', artist: 'LegalTerms', moderator: 'LegalTerms', partner: 'LegalTerms', admin: 'LegalTerms' }],
]
const cases = matrix.flatMap(([path, outcomes]) =>
  Object.entries(outcomes).map(([visitor, expected]) => ({ path, visitor, expected })),
)

describe('navigationGuard', () => {
  it.each(cases)('$visitor opening $path ends on $expected', async ({ path, visitor, expected }) => {
    if (visitor !== 'anonymous') setTokens('access', 'refresh')
    serveProfile(visitor === 'anonymous' ? null : visitor)
    expect(await land(path)).toBe(expected)
  })

  it('sends a signed-in user home when the profile cannot be loaded', async () => {
    setTokens('access', 'refresh')
    serveProfile(null)
    expect(await land('/admin/users')).toBe('Home')
  })

  it('lets "/auth/telegram-auth-token" land on the sign-in page', async () => {
    serveProfile(null)
    expect(await land('/auth/telegram-auth-token')).toBe('Auth')
  })

  it('leaves an unknown path unmatched', async () => {
    serveProfile(null)
    expect(await land('/no/such/page')).toBe('/no/such/page')
  })
})
