import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { apiClient } from './client'
import { setTokens } from './tokens'

type Handler = (request: Request) => Response | Promise<Response>

// The network under the client: every request the page would send lands here.
function network(handler: Handler) {
  const sent: Request[] = []
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const request = input instanceof Request ? input : new Request(String(input), init)
    sent.push(request.clone())
    // A real network reads the body, so a request can be sent only once.
    await request.arrayBuffer()
    return handler(request)
  })
  vi.stubGlobal('fetch', fetchMock)
  return sent
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const isRefresh = (r: Request) => new URL(r.url).pathname === '/api/v1/auth/refresh'

let assign: ReturnType<typeof vi.fn<(url: string | URL) => void>>

beforeEach(() => {
  localStorage.clear()
  setTokens(null, null)
  assign = vi.fn<(url: string | URL) => void>()
  vi.spyOn(window.location, 'assign').mockImplementation(assign)
})

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('apiClient token renewal', () => {
  it('renews once for three concurrent 401s and repeats each with the new token', async () => {
    setTokens('old-access', 'old-refresh')
    const sent = network(async (r) => {
      if (isRefresh(r)) {
        await new Promise((resolve) => setTimeout(resolve, 10))
        return json(200, { access_token: 'new-access', refresh_token: 'new-refresh' })
      }
      return r.headers.get('Authorization') === 'Bearer new-access' ? json(200, { ok: true }) : json(401, { detail: 'x' })
    })

    const results = await Promise.all([
      apiClient.GET('/api/v1/users/me'),
      apiClient.GET('/api/v1/users/me/favorites'),
      apiClient.GET('/api/v1/tags'),
    ])

    expect(results.map((r) => r.data)).toEqual([{ ok: true }, { ok: true }, { ok: true }])
    const refreshes = sent.filter(isRefresh)
    expect(refreshes).toHaveLength(1)
    expect(await refreshes[0].json()).toEqual({ refresh_token: 'old-refresh' })
    expect(refreshes[0].headers.has('Authorization')).toBe(false)
    const repeats = sent.filter((r) => r.headers.get('Authorization') === 'Bearer new-access')
    expect(repeats).toHaveLength(3)
    expect(localStorage.getItem('access_token')).toBe('new-access')
    expect(localStorage.getItem('refresh_token')).toBe('new-refresh')
  })

  it('repeats a PATCH with its body', async () => {
    setTokens('old-access', 'old-refresh')
    const sent = network((r) => {
      if (isRefresh(r)) return json(200, { access_token: 'new-access', refresh_token: 'new-refresh' })
      return r.headers.get('Authorization') === 'Bearer new-access' ? json(200, { username: 'neo' }) : json(401, {})
    })

    const { data } = await apiClient.PATCH('/api/v1/users/me', { body: { username: 'neo' } })

    expect(data).toEqual({ username: 'neo' })
    const patches = sent.filter((r) => r.method === 'PATCH')
    expect(patches).toHaveLength(2)
    for (const patch of patches) {
      expect(await patch.json()).toEqual({ username: 'neo' })
      expect(patch.headers.get('Content-Type')).toBe('application/json')
    }
  })

  it('hands an anonymous 401 back untouched', async () => {
    const sent = network(() => json(401, { detail: 'Неверный email или пароль' }))

    const { data, error, response } = await apiClient.POST('/api/v1/auth/signin', {
      body: { email: 'a@b.c', password: 'secret' },
    })

    expect(response.status).toBe(401)
    expect(data).toBeUndefined()
    expect(error).toEqual({ detail: 'Неверный email или пароль' })
    expect(sent).toHaveLength(1)
    expect(sent[0].headers.has('Authorization')).toBe(false)
    expect(assign).not.toHaveBeenCalled()
  })

  it.each([
    ['the server refuses the refresh with 401', 'old-refresh', 401, 1],
    ['the server refuses the refresh with 400', 'old-refresh', 400, 1],
    ['no refresh token is stored', null, 401, 0],
  ])('clears both tokens and loads /auth when %s', async (_case, refreshToken, refusal, refreshCalls) => {
    setTokens('old-access', refreshToken)
    const sent = network((r) => (isRefresh(r) ? json(refusal, { detail: 'expired' }) : json(401, { detail: 'expired' })))

    const { error, response } = await apiClient.GET('/api/v1/users/me')

    expect(response.status).toBe(401)
    expect(error).toEqual({ detail: 'expired' })
    expect(sent.filter(isRefresh)).toHaveLength(refreshCalls)
    expect(localStorage.getItem('access_token')).toBeNull()
    expect(localStorage.getItem('refresh_token')).toBeNull()
    expect(assign).toHaveBeenCalledWith('/auth')
  })

  it.each([
    ['cannot reach the server', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
    ['meets a 503', () => json(503, { detail: 'down' }), 'status 503'],
    ['meets a 502 of a proxy', () => new Response('<html>Bad Gateway</html>', { status: 502 }), 'status 502'],
  ])('throws and keeps the tokens when the refresh %s', async (_case, answer, message) => {
    setTokens('old-access', 'old-refresh')
    network((r) => (isRefresh(r) ? answer() : json(401, {})))

    await expect(apiClient.GET('/api/v1/users/me')).rejects.toThrow(message)
    expect(localStorage.getItem('access_token')).toBe('old-access')
    expect(localStorage.getItem('refresh_token')).toBe('old-refresh')
    expect(assign).not.toHaveBeenCalled()
  })

  it('takes over the pair another tab renewed meanwhile instead of spending the old token', async () => {
    setTokens('old-access', 'old-refresh')
    // The other tab's write, before its storage event reached this one.
    localStorage.setItem('access_token', 'tab-access')
    localStorage.setItem('refresh_token', 'tab-refresh')
    const sent = network((r) =>
      r.headers.get('Authorization') === 'Bearer tab-access' ? json(200, { id: '1' }) : json(401, {}),
    )

    const { data } = await apiClient.GET('/api/v1/users/me')

    expect(data).toEqual({ id: '1' })
    expect(sent.filter(isRefresh)).toHaveLength(0)
    expect(localStorage.getItem('refresh_token')).toBe('tab-refresh')
    expect(assign).not.toHaveBeenCalled()
  })

  it('returns a repeated 401 as an error without a second refresh', async () => {
    setTokens('old-access', 'old-refresh')
    const sent = network((r) =>
      isRefresh(r) ? json(200, { access_token: 'a2', refresh_token: 'r2' }) : json(401, { detail: 'no' }),
    )

    const { error } = await apiClient.GET('/api/v1/users/me')

    expect(error).toEqual({ detail: 'no' })
    expect(sent.filter(isRefresh)).toHaveLength(1)
    expect(sent.filter((r) => !isRefresh(r))).toHaveLength(2)
    expect(assign).not.toHaveBeenCalled()
  })
})

describe('apiClient results', () => {
  it.each([
    ['204', () => new Response(null, { status: 204 }), undefined, undefined],
    ['Content-Length 0', () => new Response('', { status: 200, headers: { 'Content-Length': '0' } }), undefined, undefined],
    ['422 JSON', () => json(422, { detail: 'bad' }), undefined, { detail: 'bad' }],
    ['500 text', () => new Response('boom', { status: 500 }), undefined, 'boom'],
    ['200 JSON', () => json(200, { id: 1 }), { id: 1 }, undefined],
  ])('maps %s', async (_case, answer, data, error) => {
    network(answer)
    const result = await apiClient.DELETE('/api/v1/users/me/avatar')
    expect(result.data).toEqual(data)
    expect(result.error).toEqual(error)
  })

  it('throws on a transport failure', async () => {
    network(() => {
      throw new TypeError('Failed to fetch')
    })
    await expect(apiClient.GET('/api/v1/tags')).rejects.toThrow('Failed to fetch')
  })

  it('sends the bearer token when one is stored', async () => {
    setTokens('tok', 'ref')
    const sent = network(() => json(200, {}))
    await apiClient.GET('/api/v1/users/me')
    expect(sent[0].headers.get('Authorization')).toBe('Bearer tok')
  })
})

describe('apiClient addresses', () => {
  it('skips empty values, repeats array keys and encodes path parameters', async () => {
    const sent = network(() => json(200, {}))
    await apiClient.GET('/api/v1/samples/{sample_id}/similar', {
      params: { path: { sample_id: 'a b/c' }, query: { page: 2, q: null, tags: ['a', 'b'], key: [] } as never },
    })
    const url = new URL(sent[0].url)
    expect(url.pathname).toBe('/api/v1/samples/a%20b%2Fc/similar')
    expect(url.search).toBe('?page=2&tags=a&tags=b')
  })
})
