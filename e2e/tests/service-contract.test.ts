import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { Contract } from '../support/contract'
import { startService, type Service } from '../support/service'
import { silentWav } from '../support/wav'

// Every JSON answer of the reference service, main paths and refusals, is
// checked against api/openapi.yaml, and every operation there is exercised.
describe('reference service contract', () => {
  let service: Service
  const contract = new Contract()
  const problems: string[] = []

  beforeAll(async () => {
    service = await startService()
  })
  afterAll(async () => service?.stop())

  async function call(
    method: string,
    template: string,
    options: { path?: Record<string, string>; query?: string; body?: unknown; token?: string; raw?: string } = {},
  ): Promise<{ status: number; body: any }> {
    let address = template
    for (const [name, value] of Object.entries(options.path ?? {})) address = address.replace(`{${name}}`, value)
    const headers: Record<string, string> = {}
    if (options.token) headers.Authorization = `Bearer ${options.token}`
    if (options.body !== undefined || options.raw !== undefined) headers['Content-Type'] = 'application/json'
    const response = await fetch(`${service.origin}${address}${options.query ? `?${options.query}` : ''}`, {
      method,
      headers,
      body: options.raw ?? (options.body === undefined ? undefined : JSON.stringify(options.body)),
      redirect: 'manual',
    })
    const text = await response.text()
    const body = text ? JSON.parse(text) : undefined
    problems.push(...contract.check(method, template, response.status, body))
    return { status: response.status, body }
  }

  async function signIn(role: string): Promise<{ access_token: string; refresh_token: string }> {
    const { body } = await call('POST', '/api/v1/auth/signin', {
      body: { email: `${role}@vantix.local`, password: 'vantix-demo' },
    })
    return body
  }

  it("answers the authors' and moderators' operations as the contract says", async () => {
    const artist = (await signIn('artist')).access_token
    const partner = (await signIn('partner')).access_token
    const moderator = (await signIn('moderator')).access_token
    const admin = (await signIn('admin')).access_token
    const user = (await signIn('user')).access_token
    const auth = (token: string) => ({ token })

    await call('GET', '/api/v1/me/packs', { ...auth(artist), query: 'page=1&limit=50' })
    await call('GET', '/api/v1/me/packs', { ...auth(user) })
    await call('GET', '/api/v1/me/packs')
    const created = await call('POST', '/api/v1/me/packs', {
      ...auth(artist),
      body: { title: 'Contract Pack', description: null },
    })
    expect(created.status).toBe(201)
    const pack = { pack_id: created.body.id }
    await call('POST', '/api/v1/me/packs', { ...auth(artist), body: { title: '  ' } })
    await call('POST', '/api/v1/me/packs', { ...auth(artist), raw: '[' })
    await call('GET', '/api/v1/me/packs/{pack_id}', { ...auth(artist), path: pack })
    await call('GET', '/api/v1/me/packs/{pack_id}', { ...auth(partner), path: pack })
    await call('GET', '/api/v1/me/packs/{pack_id}/stats', { ...auth(artist), path: pack })

    const cover = await call('POST', '/api/v1/me/packs/{pack_id}/cover/upload-url', { ...auth(artist), path: pack })
    // Images are judged by their first bytes: a WebP head.
    const webp = Buffer.from('RIFF\0\0\0\0WEBPVP8 ', 'latin1')
    const coverPut = await fetch(cover.body.upload_url, { method: 'PUT', body: webp, headers: { 'Content-Type': 'image/webp' } })
    expect(coverPut.status).toBe(200)
    await call('PATCH', '/api/v1/me/packs/{pack_id}', { ...auth(artist), path: pack, body: { cover_path: cover.body.object_key } })
    await call('PATCH', '/api/v1/me/packs/{pack_id}', { ...auth(artist), path: pack, body: { telegram_channel: 'not a channel' } })

    const audio = await call('POST', '/api/v1/me/samples/upload-url', auth(artist))
    await call('POST', '/api/v1/me/samples/upload-url', auth(moderator))
    const audioPut = await fetch(audio.body.upload_url, { method: 'PUT', body: new Uint8Array(silentWav()), headers: { 'Content-Type': 'audio/wav' } })
    expect(audioPut.status).toBe(200)
    const sample = await call('POST', '/api/v1/me/samples', {
      ...auth(artist),
      body: {
        title: 'Contract_Loop',
        file_path: audio.body.object_key,
        sample_type: 'loop',
        detect_key: true,
        tag_with_lite_tagger: true,
        lite_tag_pack_id: pack.pack_id,
        lite_tag_global_thresh: 0.35,
      },
    })
    expect(sample.status).toBe(201)
    await call('POST', '/api/v1/me/samples', { ...auth(artist), body: { title: 'Again', file_path: audio.body.object_key } })
    await call('POST', '/api/v1/me/samples', { ...auth(artist), body: { title: 'x', file_path: 'samples/x', lite_tag_pack_id: 'missing' } })
    await call('POST', '/api/v1/me/packs/{pack_id}/samples', { ...auth(artist), path: pack, body: { sample_ids: [sample.body.id] } })
    await call('POST', '/api/v1/me/packs/{pack_id}/samples', { ...auth(artist), path: pack, body: { sample_ids: 'x' } })
    await call('GET', '/api/v1/me/samples', { ...auth(artist), query: `pack_id=${pack.pack_id}&limit=50&page=1` })
    await call('GET', '/api/v1/me/samples', { ...auth(artist), query: 'pack_id=missing' })
    await call('GET', '/api/v1/me/samples', { ...auth(artist), query: 'limit=0' })

    const tag = (await call('GET', '/api/v1/tags', { query: 'limit=1' })).body.items[0].id
    await call('POST', '/api/v1/me/packs/{pack_id}/tags/{tag_id}', { ...auth(artist), path: { ...pack, tag_id: String(tag) } })
    await call('POST', '/api/v1/me/packs/{pack_id}/tags/{tag_id}', { ...auth(artist), path: { ...pack, tag_id: '999999' } })
    await call('DELETE', '/api/v1/me/packs/{pack_id}/tags/{tag_id}', { ...auth(artist), path: { ...pack, tag_id: String(tag) } })
    await call('POST', '/api/v1/me/packs/{pack_id}/tags/recalculate', { ...auth(artist), path: pack, query: 'global_thresh=0.5' })
    await call('POST', '/api/v1/me/packs/{pack_id}/tags/recalculate', { ...auth(artist), path: pack, query: 'global_thresh=2' })

    await call('GET', '/api/v1/me/telegram/check-channel', { ...auth(artist), query: 'channel=https%3A%2F%2Ft.me%2Fvantix_partner' })
    await call('GET', '/api/v1/me/telegram/check-channel', { ...auth(artist), query: 'channel=%40vantix_closed' })
    await call('GET', '/api/v1/me/telegram/check-channel', { ...auth(artist), query: 'channel=%3F' })

    const translation = {
      model: 'openai/gpt-4o-mini',
      messages: [
        { role: 'system', content: 'You translate and shorten text.' },
        { role: 'user', content: 'Translate this.\n\nWarm pads. Deep bass.' },
      ],
      temperature: 0.3,
      max_tokens: 300,
    }
    const answer = await call('POST', '/api/v1/me/llm/openrouter/v1/chat/completions', { ...auth(artist), body: translation })
    expect(answer.body.choices[0].message.content).toBe('Warm pads.')
    await call('POST', '/api/v1/me/llm/openrouter/v1/chat/completions', { ...auth(artist), body: { model: 'm', messages: [] } })
    await call('POST', '/api/v1/me/llm/openrouter/v1/chat/completions', { ...auth(user), body: translation })
    await call('POST', '/api/v1/admin/llm/openrouter/v1/chat/completions', { ...auth(admin), body: translation })
    await call('POST', '/api/v1/admin/llm/openrouter/v1/chat/completions', { ...auth(artist), body: translation })
    await call('POST', '/api/v1/admin/llm/openrouter/v1/chat/completions', { ...auth(admin), raw: '{' })

    await call('POST', '/api/v1/me/packs/{pack_id}/submit', { ...auth(artist), path: pack })
    await call('POST', '/api/v1/me/packs/{pack_id}/submit', { ...auth(artist), path: pack })
    await call('PATCH', '/api/v1/me/packs/{pack_id}', { ...auth(artist), path: pack, body: { title: 'Late change' } })
    await call('GET', '/api/v1/moderation/packs', { ...auth(moderator), query: 'page=1&limit=50&q=contract' })
    await call('GET', '/api/v1/moderation/packs', auth(artist))
    await call('POST', '/api/v1/moderation/packs/{pack_id}/reject', { ...auth(moderator), path: pack, body: { reason: 'Too quiet' } })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/reject', { ...auth(moderator), path: pack, body: { reason: 5 } })
    await call('POST', '/api/v1/me/packs/{pack_id}/submit', { ...auth(artist), path: pack })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/approve', { ...auth(admin), path: pack, body: {} })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/approve', { ...auth(admin), path: pack, body: {} })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/approve', { ...auth(moderator), path: { pack_id: 'missing' }, raw: '{' })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/approve', { ...auth(user), path: pack, body: {} })
    await call('POST', '/api/v1/moderation/packs/{pack_id}/reject', { ...auth(moderator), path: { pack_id: 'missing' } })
    const published = await call('GET', '/api/v1/me/packs/{pack_id}', { ...auth(artist), path: pack })
    expect(published.body.moderation_status).toBe('approved')

    expect(problems).toEqual([])
  })

  it('answers every operation as the contract says', async () => {
    const user = await signIn('user')
    const partner = await signIn('partner')
    await call('POST', '/api/v1/auth/signin', { body: { email: 'user@vantix.local', password: 'nope' } })
    await call('POST', '/api/v1/auth/signin', { raw: '{' })
    await call('POST', '/api/v1/auth/signin', { body: { email: 1, password: 'x' } })
    await call('POST', '/api/v1/auth/signup', {
      body: { email: 'contract@example.test', password: 'long enough', username: 'contract' },
    })
    await call('POST', '/api/v1/auth/signup', {
      body: { email: 'contract@example.test', password: 'long enough', username: 'contract' },
    })
    await call('POST', '/api/v1/auth/signup', { body: { email: 'x@y.test', password: 'short', username: 'x' } })
    await call('POST', '/api/v1/auth/refresh', { body: { refresh_token: user.refresh_token } })
    await call('POST', '/api/v1/auth/refresh', { body: { refresh_token: user.refresh_token } })
    const fresh = await signIn('user')
    const leaving = await signIn('user')
    await call('POST', '/api/v1/auth/logout', { body: { refresh_token: leaving.refresh_token } })
    await call('POST', '/api/v1/auth/logout', { body: {} })

    const attempt = await call('GET', '/api/v1/auth/telegram-auth-token')
    await call('GET', '/api/v1/auth/telegram-auth-status', { query: `session_token=${attempt.body.session_token}` })
    await call('GET', '/api/v1/auth/telegram-auth-status', { query: 'session_token=unknown' })
    await call('GET', '/api/v1/auth/telegram-auth-status')

    await call('GET', '/api/v1/users/me', { token: fresh.access_token })
    await call('GET', '/api/v1/users/me')
    await call('PATCH', '/api/v1/users/me', { token: fresh.access_token, body: { username: 'user' } })
    await call('PATCH', '/api/v1/users/me', { token: fresh.access_token, body: { username: '' } })
    const avatar = await call('POST', '/api/v1/users/me/avatar/upload-url', { token: fresh.access_token })
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])
    const put = await fetch(avatar.body.upload_url, { method: 'PUT', body: png, headers: { 'Content-Type': 'image/png' } })
    expect(put.status).toBe(200)
    await call('POST', '/api/v1/users/me/avatar', { token: fresh.access_token, body: { object_key: avatar.body.object_key } })
    await call('POST', '/api/v1/users/me/avatar', { token: fresh.access_token, body: { object_key: 'avatars/x' } })
    await call('DELETE', '/api/v1/users/me/avatar', { token: fresh.access_token })

    await call('GET', '/api/v1/me/partnership', { token: partner.access_token })
    await call('GET', '/api/v1/me/partnership', { token: fresh.access_token })
    await call('PATCH', '/api/v1/me/partnership', { token: partner.access_token, body: { telegram_channel_url: '@vantix_partner' } })
    await call('POST', '/api/v1/me/partnership/logo/upload-url', { token: partner.access_token })

    const samples = await call('GET', '/api/v1/samples', { query: 'q=bass&limit=5', token: fresh.access_token })
    await call('GET', '/api/v1/samples', { query: 'limit=500' })
    const id = samples.body.items[0].id
    await call('GET', '/api/v1/samples/autocomplete', { query: 'q=dee' })
    await call('GET', '/api/v1/samples/{sample_id}', { path: { sample_id: id } })
    await call('GET', '/api/v1/samples/{sample_id}', { path: { sample_id: 'missing' } })
    await call('GET', '/api/v1/samples/{sample_id}/similar', { path: { sample_id: id }, query: 'limit=3' })
    await call('POST', '/api/v1/samples/{sample_id}/favorite', { path: { sample_id: id }, token: fresh.access_token })
    await call('POST', '/api/v1/samples/{sample_id}/favorite', { path: { sample_id: id } })
    await call('GET', '/api/v1/users/me/favorites', { token: fresh.access_token, query: 'page=1&limit=20' })
    await call('DELETE', '/api/v1/samples/{sample_id}/favorite', { path: { sample_id: id }, token: fresh.access_token })

    const gated = (await call('GET', '/api/v1/sample-packs', { query: 'q=deep%20house' })).body.items[0].id
    await call('GET', '/api/v1/sample-packs/{pack_id}', { path: { pack_id: gated } })
    await call('GET', '/api/v1/sample-packs/{pack_id}', { path: { pack_id: 'missing' } })
    const gatedSample = (await call('GET', '/api/v1/samples', { query: `pack_id=${gated}&limit=1` })).body.items[0].id
    const refused = await call('GET', '/api/v1/samples/{sample_id}/download', {
      path: { sample_id: gatedSample },
      token: fresh.access_token,
    })
    expect(refused.body.detail.code).toBe('telegram_not_linked')
    await call('GET', '/api/v1/samples/{sample_id}/download', { path: { sample_id: id }, token: fresh.access_token })
    await call('GET', '/api/v1/users/me/downloads', { token: fresh.access_token })

    const tags = await call('GET', '/api/v1/tags', { query: 'limit=3' })
    await call('GET', '/api/v1/tags/batch', { query: tags.body.items.map((t: { id: number }) => `ids=${t.id}`).join('&') })
    await call('GET', '/api/v1/tags/batch', { query: 'ids=x' })
    await call('GET', '/api/v1/desktop/updates/{target}/{arch}/{current_version}', {
      path: { target: 'darwin', arch: 'aarch64', current_version: '0.1.0' },
    })

    expect(problems).toEqual([])
  })

  it('answers the administrators\' tag and user operations as the contract says', async () => {
    const admin = (await signIn('admin')).access_token
    const user = (await signIn('user')).access_token
    const me = (await call('GET', '/api/v1/users/me', { token: user })).body
    await call('GET', '/api/v1/admin/tags', { token: admin, query: 'q=tra&limit=5' })
    await call('GET', '/api/v1/admin/tags', { token: user })
    await call('GET', '/api/v1/admin/tags')
    const tag = await call('POST', '/api/v1/admin/tags', { token: admin, body: { name: 'Contract Tag', category: 'other' } })
    await call('POST', '/api/v1/admin/tags', { token: admin, body: { name: 'contract tag', category: 'other' } })
    await call('POST', '/api/v1/admin/tags', { token: admin, body: { name: 'X', category: 'colour' } })
    await call('POST', '/api/v1/admin/tags', { token: admin, raw: '{' })
    await call('GET', '/api/v1/admin/tags/statistics', { token: admin, query: 'sort=total_desc&category=genre&limit=50' })
    await call('GET', '/api/v1/admin/tags/statistics', { token: admin, query: 'max_approved=0' })
    await call('GET', '/api/v1/admin/tags/statistics', { token: admin, query: 'sort=popular' })
    const tagPath = { tag_id: String(tag.body.id) }
    await call('PATCH', '/api/v1/admin/tags/{tag_id}', { token: admin, path: tagPath, body: { name: 'Contract', category: 'mood' } })
    await call('PATCH', '/api/v1/admin/tags/{tag_id}', { token: admin, path: { tag_id: '999999' }, body: { name: 'Y' } })
    await call('DELETE', '/api/v1/admin/tags/{tag_id}', { token: admin, path: tagPath })
    await call('DELETE', '/api/v1/admin/tags/{tag_id}', { token: admin, path: tagPath })
    await call('POST', '/api/v1/admin/tags/restore-deleted', { token: admin })
    await call('POST', '/api/v1/admin/tags/restore-deleted', { token: user })
    await call('GET', '/api/v1/admin/users', { token: admin, query: 'q=vantix&page=1&limit=15' })
    await call('GET', '/api/v1/admin/users', { token: admin, query: 'limit=0' })
    await call('PATCH', '/api/v1/admin/users/{user_id}', { token: admin, path: { user_id: me.id }, body: { role: 'artist' } })
    await call('PATCH', '/api/v1/admin/users/{user_id}', { token: admin, path: { user_id: me.id }, body: { is_active: false } })
    await call('PATCH', '/api/v1/admin/users/{user_id}', { token: admin, path: { user_id: me.id }, body: { is_active: true, role: 'user' } })
    await call('PATCH', '/api/v1/admin/users/{user_id}', { token: admin, path: { user_id: me.id }, body: { role: 'owner' } })
    await call('PATCH', '/api/v1/admin/users/{user_id}', { token: admin, path: { user_id: 'missing' }, body: { role: 'user' } })
    expect(problems).toEqual([])
  })

  it('answers the administrators\' sample operations as the contract says', async () => {
    const admin = (await signIn('admin')).access_token
    const user = (await signIn('user')).access_token
    const me = (await call('GET', '/api/v1/users/me', { token: user })).body
    const [first, second] = (await call('GET', '/api/v1/samples', { token: admin, query: 'limit=2' })).body.items
    const tags = (await call('GET', '/api/v1/admin/tags', { token: admin, query: 'limit=2' })).body.items
    const path = { sample_id: first.id }
    await call('PATCH', '/api/v1/admin/samples/{sample_id}', {
      token: admin,
      path,
      body: { title: 'Contract_Sample', description: null, sample_type: 'loop', tag_ids: tags.map((t: { id: number }) => t.id), bpm: 120, key: 'Am' },
    })
    await call('PATCH', '/api/v1/admin/samples/{sample_id}', { token: admin, path, body: { sample_type: 'drone' } })
    await call('PATCH', '/api/v1/admin/samples/{sample_id}', { token: user, path, body: { title: 'x' } })
    await call('PATCH', '/api/v1/admin/samples/{sample_id}', { token: admin, path: { sample_id: 'missing' }, body: { title: 'x' } })
    await call('PATCH', '/api/v1/admin/samples/{sample_id}/author', { token: admin, path, body: { user_id: me.id } })
    await call('PATCH', '/api/v1/admin/samples/{sample_id}/author', { token: admin, path, body: { user_id: 'nobody' } })
    await call('DELETE', '/api/v1/admin/samples/{sample_id}', { token: admin, path: { sample_id: second.id } })
    await call('DELETE', '/api/v1/admin/samples/{sample_id}', { token: admin, path: { sample_id: second.id } })
    const audio = await call('POST', '/api/v1/admin/samples/upload-url', { token: admin })
    await call('POST', '/api/v1/admin/samples/upload-url', { token: user })
    const audioPut = await fetch(audio.body.upload_url, { method: 'PUT', body: new Uint8Array(silentWav()), headers: { 'Content-Type': 'audio/wav' } })
    expect(audioPut.status).toBe(200)
    const created = await call('POST', '/api/v1/admin/samples', {
      token: admin,
      body: {
        title: 'Contract_Admin_Loop',
        description: null,
        file_path: audio.body.object_key,
        sample_type: 'loop',
        tag_ids: null,
        detect_key: true,
        tag_with_lite_tagger: true,
        lite_tag_global_thresh: 0.45,
      },
    })
    expect(created.status).toBe(201)
    expect(created.body.processing_error).toBeNull()
    await call('POST', '/api/v1/admin/samples', { token: admin, body: { title: 'Again', file_path: audio.body.object_key } })
    await call('POST', '/api/v1/admin/samples', { token: admin, body: { title: 'x', file_path: 'samples/x', lite_tag_pack_id: 'missing' } })
    await call('POST', '/api/v1/admin/samples', { token: user, body: { title: 'x', file_path: 'samples/x' } })
    expect(problems).toEqual([])
  })

  it('answers the administrators\' pack operations as the contract says', async () => {
    const admin = (await signIn('admin')).access_token
    const user = (await signIn('user')).access_token
    const me = (await call('GET', '/api/v1/users/me', { token: user })).body
    await call('GET', '/api/v1/admin/sample-packs', { token: admin, query: 'q=a&page=1&limit=20' })
    await call('GET', '/api/v1/admin/sample-packs', { token: admin, query: 'moderation_status=published' })
    await call('GET', '/api/v1/admin/sample-packs', { token: user })
    const created = await call('POST', '/api/v1/admin/sample-packs', {
      token: admin,
      body: { title: 'Contract Admin Pack', description: null, telegram_channel: '@vantix_partner', create_as_draft: true },
    })
    expect(created.status).toBe(201)
    await call('POST', '/api/v1/admin/sample-packs', { token: admin, body: { title: 'Published', create_as_draft: false } })
    await call('POST', '/api/v1/admin/sample-packs', { token: admin, body: { description: 'no title' } })
    await call('POST', '/api/v1/admin/sample-packs', { token: user, body: { title: 'x' } })
    const path = { pack_id: created.body.id }
    await call('GET', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path })
    await call('GET', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path: { pack_id: 'missing' } })

    const cover = await call('POST', '/api/v1/admin/sample-packs/{pack_id}/cover/upload-url', { token: admin, path })
    // Images are judged by their first bytes: a WebP head.
    const webp = Buffer.from('RIFF\0\0\0\0WEBPVP8 ', 'latin1')
    const coverPut = await fetch(cover.body.upload_url, { method: 'PUT', body: webp, headers: { 'Content-Type': 'image/webp' } })
    expect(coverPut.status).toBe(200)
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/cover/upload-url', { token: user, path })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path, body: { cover_path: cover.body.object_key } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path, body: { title: 'Contract Renamed', description: 'Words' } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path, body: { moderation_status: 'gone' } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path: { pack_id: 'missing' }, body: { title: 'x' } })

    const sample = (await call('GET', '/api/v1/samples', { token: admin, query: 'limit=1&page=3' })).body.items[0]
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/samples', { token: admin, path, body: { sample_ids: [sample.id] } })
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/samples', { token: admin, path, body: { sample_ids: ['missing'] } })
    const tag = String((await call('GET', '/api/v1/admin/tags', { token: admin, query: 'limit=1' })).body.items[0].id)
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', { token: admin, path: { ...path, tag_id: tag } })
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', { token: admin, path: { ...path, tag_id: '999999' } })
    await call('DELETE', '/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', { token: admin, path: { ...path, tag_id: tag } })
    await call('DELETE', '/api/v1/admin/sample-packs/{pack_id}/tags/{tag_id}', { token: user, path: { ...path, tag_id: tag } })
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/tags/recalculate', { token: admin, path, query: 'global_thresh=0.35' })
    await call('POST', '/api/v1/admin/sample-packs/{pack_id}/tags/recalculate', { token: admin, path, query: 'global_thresh=2' })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path, body: { moderation_status: 'approved' } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}/author', { token: admin, path, body: { user_id: me.id } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}/author', { token: admin, path, body: { user_id: 'nobody' } })
    await call('PATCH', '/api/v1/admin/sample-packs/{pack_id}/author', { token: user, path, body: { user_id: me.id } })
    await call('DELETE', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path })
    await call('DELETE', '/api/v1/admin/sample-packs/{pack_id}', { token: admin, path })
    expect(problems).toEqual([])
  })

  it('answers the administrators\' statistics operations as the contract says', async () => {
    const admin = (await signIn('admin')).access_token
    const user = (await signIn('user')).access_token
    for (const series of ['/api/v1/admin/stats/favorites', '/api/v1/admin/stats/downloads', '/api/v1/admin/stats/search']) {
      const answer = await call('GET', series, { token: admin, query: 'granularity=week' })
      expect(answer.body.items.length).toBeGreaterThan(0)
      await call('GET', series, { token: admin, query: 'from_ts=2026-05-02&to_ts=2026-05-01' })
      await call('GET', series, { token: user })
    }
    await call('GET', '/api/v1/admin/stats/search/top-queries', { token: admin, query: 'limit=25' })
    await call('GET', '/api/v1/admin/stats/search/top-queries', { token: admin, query: 'limit=0' })
    await call('GET', '/api/v1/admin/telegram-daily-stats/config', { token: admin })
    await call('POST', '/api/v1/admin/telegram-daily-stats/test', { token: admin })
    await call('PUT', '/api/v1/admin/telegram-daily-stats/config', {
      token: admin,
      body: { chat_id: '@vantix_stats', topic_id: null, enabled: true, send_time: '09:00' },
    })
    await call('PUT', '/api/v1/admin/telegram-daily-stats/config', { token: admin, body: { chat_id: '' } })
    await call('GET', '/api/v1/admin/telegram-daily-stats/config', { token: admin })
    await call('POST', '/api/v1/admin/telegram-daily-stats/check-channel', { token: admin, query: 'chat_id=@vantix_closed' })
    await call('POST', '/api/v1/admin/telegram-daily-stats/check-channel', { token: admin, query: 'chat_id=' })
    const test = await call('POST', '/api/v1/admin/telegram-daily-stats/test', { token: admin, query: 'with_stats=true' })
    expect(test.body.ok).toBe(true)
    await call('POST', '/api/v1/admin/telegram-daily-stats/test', { token: user })
    const worker = await call('GET', '/api/v1/admin/stats/worker', { token: admin })
    expect(worker.status).toBe(200)
    await call('GET', '/api/v1/admin/stats/worker', { token: user })
    expect(problems).toEqual([])
  })

  it('exercises every operation of the contract', () => {
    expect(contract.unexercised()).toEqual([])
  })

  it('lets the desktop origin call the interface and follow a download', async () => {
    const origin = 'vantix://localhost'
    const preflight = await fetch(`${service.origin}/api/v1/users/me`, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'authorization' },
    })
    expect(preflight.headers.get('access-control-allow-origin')).toBe(origin)
    const samples = await (await fetch(`${service.origin}/api/v1/samples?limit=1`, { headers: { Origin: origin } })).json()
    const address = await (await fetch(`${service.origin}/api/v1/samples/${samples.items[0].id}/download`)).json()
    const file = await fetch(address.download_url, { headers: { Origin: origin } })
    expect(file.status).toBe(200)
    expect(file.headers.get('access-control-allow-origin')).toBe(origin)
    expect((await file.arrayBuffer()).byteLength).toBeGreaterThan(1000)
  })
})
