import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { setTokens } from '@/api'
import { CACHE_TTL_MS, USER_CACHE_KEY, USER_CACHE_TTL_KEY, setCache } from './profile_cache'
import { useSessionStore } from './session'
import type { UserRecord } from './user_record'

const record = (role: string | undefined, username = 'neo') => ({ id: '1', username, email: 'neo@x.io', role })

type Route = (request: Request) => Response | Promise<Response>

// The server under the client: answers by "METHOD path".
function server(routes: Record<string, Route>) {
  const sent: Request[] = []
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
      const request = input instanceof Request ? input : new Request(String(input), init)
      sent.push(request)
      const route = routes[`${request.method} ${new URL(request.url).pathname}`]
      return route ? route(request) : new Response('{"detail":"not found"}', { status: 404 })
    }),
  )
  return sent
}
const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status })

beforeEach(() => {
  setActivePinia(createPinia())
  localStorage.clear()
  setTokens(null, null)
})
afterEach(() => {
  vi.unstubAllGlobals()
  vi.useRealTimers()
})

describe('session roles', () => {
  it.each([
    ['user', { isArtist: false, isModerator: false, isPartner: false, isAdmin: false }],
    ['artist', { isArtist: true, isModerator: false, isPartner: false, isAdmin: false }],
    ['moderator', { isArtist: false, isModerator: true, isPartner: false, isAdmin: false }],
    ['partner', { isArtist: true, isModerator: false, isPartner: true, isAdmin: false }],
    ['admin', { isArtist: true, isModerator: true, isPartner: true, isAdmin: true }],
    ['superhero', { isArtist: false, isModerator: false, isPartner: false, isAdmin: false }],
  ])('derives the flags of role %s', (role, flags) => {
    const session = useSessionStore()
    session.user = record(role) as never
    const { isArtist, isModerator, isPartner, isAdmin } = session
    expect({ isArtist, isModerator, isPartner, isAdmin }).toEqual(flags)
  })

  it('counts a missing role as "user"', () => {
    const session = useSessionStore()
    session.user = record(undefined) as never
    expect(session.role).toBe('user')
  })
})

describe('session init and the profile cache', () => {
  it('shows the cached user at once and takes the server answer when it comes', async () => {
    setTokens('access', 'refresh')
    setCache(record('artist', 'cached'))
    let answer!: (r: Response) => void
    server({ 'GET /api/v1/users/me': () => new Promise<Response>((resolve) => (answer = resolve)) })

    const session = useSessionStore()
    const init = session.init()
    expect(session.user?.username).toBe('cached')
    expect(session.loggedIn).toBe(true)
    expect(session.isInitialized).toBe(false)

    await vi.waitFor(() => expect(answer).toBeTypeOf('function'))
    answer(json(record('admin', 'fresh')))
    await init
    expect(session.user?.username).toBe('fresh')
    expect(session.isInitialized).toBe(true)
    expect(JSON.parse(localStorage.getItem(USER_CACHE_KEY)!).username).toBe('fresh')
  })

  it('ignores a cache older than ten minutes', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    setCache(record('admin', 'stale'))
    vi.setSystemTime(Date.now() + CACHE_TTL_MS + 1)
    const session = useSessionStore()
    await session.init()
    expect(session.user).toBeNull()
    expect(session.isInitialized).toBe(true)
  })

  it('ignores a cache that does not parse', async () => {
    localStorage.setItem(USER_CACHE_KEY, '{broken')
    localStorage.setItem(USER_CACHE_TTL_KEY, String(Date.now() + CACHE_TTL_MS))
    const session = useSessionStore()
    await session.init()
    expect(session.user).toBeNull()
  })

  it('sets a cached user without a token but is not logged in', async () => {
    setCache(record('user'))
    const sent = server({})
    const session = useSessionStore()
    await session.init()
    expect(session.user?.username).toBe('neo')
    expect(session.loggedIn).toBe(false)
    expect(sent).toHaveLength(0)
  })

  it('finishes init when the server cannot be reached', async () => {
    setTokens('access', 'refresh')
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))))
    const session = useSessionStore()
    await session.init()
    expect(session.isInitialized).toBe(true)
    expect(session.user).toBeNull()
  })
})

describe('session sign-in, sign-up and sign-out', () => {
  it('signs in: stores both tokens and loads the profile', async () => {
    server({
      'POST /api/v1/auth/signin': () => json({ access_token: 'a1', refresh_token: 'r1' }),
      'GET /api/v1/users/me': () => json(record('moderator')),
    })
    const session = useSessionStore()
    expect(await session.login('neo@x.io', 'secret-pass')).toBe(true)
    expect(localStorage.getItem('access_token')).toBe('a1')
    expect(localStorage.getItem('refresh_token')).toBe('r1')
    expect(session.isModerator).toBe(true)
    expect(session.isLoading).toBe(false)
  })

  it('answers a refused sign-in with its fixed text whatever the server said', async () => {
    server({ 'POST /api/v1/auth/signin': () => json({ detail: 'Account disabled' }, 403) })
    const session = useSessionStore()
    expect(await session.login('neo@x.io', 'nope')).toBe(false)
    expect(session.error).toBe('Неверный email или пароль')
    expect(localStorage.getItem('access_token')).toBeNull()
  })

  const busy = (retryAfter: string | null, status = 503) =>
    new Response('{"detail":"busy"}', { status, headers: retryAfter === null ? {} : { 'Retry-After': retryAfter } })

  it.each([
    ['signs in', 'POST /api/v1/auth/signin', () => json({ access_token: 'a1', refresh_token: 'r1' })],
    ['signs up', 'POST /api/v1/auth/signup', () => json(record('user'), 201)],
  ])('%s on the second try when the first is answered busy, after the wait asked for', async (_, route, answer) => {
    vi.useFakeTimers()
    const answers = [busy('2'), answer()]
    const sent = server({ [route]: () => answers.shift()!, 'GET /api/v1/users/me': () => json(record('user')) })
    const session = useSessionStore()
    const done =
      route === 'POST /api/v1/auth/signin'
        ? session.login('neo@x.io', 'secret-pass')
        : session.register('a@b.io', 'password1', 'neo')
    const tries = () => sent.filter((r) => `${r.method} ${new URL(r.url).pathname}` === route).length
    await vi.advanceTimersByTimeAsync(1999)
    expect(tries()).toBe(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(await done).toBe(true)
    expect(session.error).toBeNull()
    expect(tries()).toBe(2)
  })

  it.each([
    ['busy twice', [busy('1'), busy('1')], 2],
    ['busy without a wait', [busy(null)], 1],
    ['busy for longer than a person waits', [busy('3600')], 1],
    ['a wait that is no number of seconds', [busy('soon')], 1],
    ['too many attempts', [busy('1', 429)], 1],
  ])('fails a sign-in that is %s with the fixed text, tried as often as it may be', async (_, answers, tries) => {
    vi.useFakeTimers()
    const sent = server({ 'POST /api/v1/auth/signin': () => answers.shift()! })
    const session = useSessionStore()
    const done = session.login('neo@x.io', 'secret-pass')
    await vi.runAllTimersAsync()
    expect(await done).toBe(false)
    expect(session.error).toBe('Неверный email или пароль')
    expect(sent).toHaveLength(tries)
    expect(localStorage.getItem('access_token')).toBeNull()
  })

  it.each([
    [undefined, { email: 'a@b.io', password: 'password1', username: 'neo' }],
    ['tg-42', { email: 'a@b.io', password: 'password1', username: 'neo', telegram_linked_account_id: 'tg-42' }],
  ])('signs up with Telegram id %s and stores no tokens', async (telegramId, body) => {
    const sent = server({ 'POST /api/v1/auth/signup': () => json(record('user'), 201) })
    const session = useSessionStore()
    expect(await session.register('a@b.io', 'password1', 'neo', telegramId)).toBe(true)
    expect(await sent[0].json()).toEqual(body)
    expect(localStorage.getItem('access_token')).toBeNull()
  })

  it('answers a refused sign-up with "Ошибка регистрации"', async () => {
    server({ 'POST /api/v1/auth/signup': () => json({ detail: 'taken' }, 409) })
    const session = useSessionStore()
    expect(await session.register('a@b.io', 'password1', 'neo')).toBe(false)
    expect(session.error).toBe('Ошибка регистрации')
  })

  it('signs out by removing the four keys and the user, and ends the sign-in on the server', async () => {
    setTokens('access', 'refresh')
    setCache(record('admin'))
    const ended = new Promise<Request>((resolve) => {
      server({ 'POST /api/v1/auth/logout': (request) => (resolve(request.clone()), new Response(null, { status: 204 })) })
    })
    const session = useSessionStore()
    session.user = record('admin') as never
    session.logout()
    for (const key of ['access_token', 'refresh_token', USER_CACHE_KEY, USER_CACHE_TTL_KEY]) {
      expect(localStorage.getItem(key)).toBeNull()
    }
    expect(session.user).toBeNull()
    expect(session.hasToken).toBe(false)
    // The one server call: with the refresh token, and without the bearer token just removed.
    const request = await ended
    expect(await request.json()).toEqual({ refresh_token: 'refresh' })
    expect(request.headers.has('Authorization')).toBe(false)
  })

  it('signs out without a server call when no refresh token is stored', () => {
    const sent = server({})
    useSessionStore().logout()
    expect(sent).toHaveLength(0)
  })
})

describe('session profile edits', () => {
  it('uploads an avatar to the pre-signed address without the token', async () => {
    setTokens('access', 'refresh')
    const sent = server({
      'POST /api/v1/users/me/avatar/upload-url': () =>
        json({ upload_url: 'http://storage.test/put/obj-1', object_key: 'obj-1' }),
      'PUT /put/obj-1': () => new Response(null, { status: 200 }),
      'POST /api/v1/users/me/avatar': () => json({ ...record('user'), avatar_url: 'http://storage.test/obj-1' }),
    })
    const session = useSessionStore()
    const file = new File([new Uint8Array([1, 2, 3])], 'me.png', { type: 'image/png' })
    expect(await session.uploadAvatar(file)).toBe(true)
    const put = sent.find((r) => r.method === 'PUT')!
    expect(put.headers.get('Authorization')).toBeNull()
    expect(put.headers.get('Content-Type')).toBe('image/png')
    expect(await sent.at(-1)!.json()).toEqual({ object_key: 'obj-1' })
    expect(session.user?.avatar_url).toBe('http://storage.test/obj-1')
  })

  it.each<[string, Route]>([
    ['storage refuses the upload', () => new Response(null, { status: 403 })],
    ['storage cannot be reached', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('keeps the old avatar when %s', async (_, put) => {
    setTokens('access', 'refresh')
    const sent = server({
      'POST /api/v1/users/me/avatar/upload-url': () => json({ upload_url: 'http://storage.test/put/o', object_key: 'o' }),
      'PUT /put/o': put,
    })
    const session = useSessionStore()
    session.user = { ...record('user'), avatar_url: 'http://storage.test/old' } as UserRecord
    const file = new File(['x'], 'me.png', { type: 'image/png' })
    expect(await session.uploadAvatar(file)).toBe(false)
    expect(sent.map((r) => r.method)).toEqual(['POST', 'PUT'])
    expect(session.user?.avatar_url).toBe('http://storage.test/old')
  })
})

describe('session Telegram link flow', () => {
  it('gives up with false once expires_in has passed', async () => {
    vi.useFakeTimers()
    setTokens('access', 'refresh')
    const opened = vi.spyOn(window, 'open').mockImplementation(() => null)
    const sent = server({
      'GET /api/v1/auth/telegram-auth-token': () =>
        json({ deep_link: 'https://t.me/bot?start=abc', session_token: 'abc', expires_in: 30 }),
      'GET /api/v1/auth/telegram-auth-status': () => json({ status: 'pending' }),
    })
    const session = useSessionStore()
    let answer: boolean | undefined
    void session.startTelegramLinkFlow().then((a) => (answer = a))

    await vi.advanceTimersByTimeAsync(29_000)
    expect(answer).toBeUndefined()
    await vi.advanceTimersByTimeAsync(1_000)
    expect(answer).toBe(false)
    expect(opened).toHaveBeenCalledWith('https://t.me/bot?start=abc', '_blank', 'noopener,noreferrer')
    const polls = sent.filter((r) => r.url.includes('telegram-auth-status'))
    expect(polls.length).toBeGreaterThanOrEqual(14)
    expect(new URL(polls[0].url).searchParams.get('session_token')).toBe('abc')
  })

  it('stores the tokens and loads the profile when authorised', async () => {
    vi.useFakeTimers()
    setTokens('access', 'refresh')
    vi.spyOn(window, 'open').mockImplementation(() => null)
    let polls = 0
    server({
      'GET /api/v1/auth/telegram-auth-token': () => json({ deep_link: 'https://t.me/x', session_token: 's' }),
      'GET /api/v1/auth/telegram-auth-status': () =>
        ++polls < 3
          ? json({ status: 'linked' })
          : json({ status: 'authorized', tokens: { access_token: 'tg-a', refresh_token: 'tg-r' } }),
      'GET /api/v1/users/me': () => json({ ...record('user'), telegram_linked: true }),
    })
    const session = useSessionStore()
    const flow = session.startTelegramLinkFlow()
    await vi.advanceTimersByTimeAsync(6_000)
    expect(await flow).toBe(true)
    expect(localStorage.getItem('access_token')).toBe('tg-a')
    expect(session.telegramLinked).toBe(true)
  })

  it.each(['expired', 'not_found'])('ends with false on status %s', async (status) => {
    vi.useFakeTimers()
    vi.spyOn(window, 'open').mockImplementation(() => null)
    server({
      'GET /api/v1/auth/telegram-auth-token': () => json({ deep_link: 'https://t.me/x', session_token: 's' }),
      'GET /api/v1/auth/telegram-auth-status': () => json({ status }),
    })
    const flow = useSessionStore().startTelegramLinkFlow()
    await vi.advanceTimersByTimeAsync(2_000)
    expect(await flow).toBe(false)
  })
})
