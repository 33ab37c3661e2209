import { beforeEach, describe, expect, it, vi } from 'vitest'
import { uploadCoverPreferringWebp, uploadPackCover } from './cover_upload'

const api = vi.hoisted(() => ({ POST: vi.fn() }))
const put = vi.hoisted(() => vi.fn())
const convert = vi.hoisted(() => vi.fn())
vi.mock('@/api', () => ({ apiClient: api }))
vi.mock('@/api/presigned_upload', () => ({ putToUploadUrlStatus: put }))
vi.mock('@/pages/upload_pipeline/cover_webp', () => ({ convertCoverToWebp: convert }))

const TARGET = { upload_url: 'http://store/put', object_key: 'covers/k.webp' }
const webp = new Blob(['webp'], { type: 'image/webp' })
const png = new File(['png'], 'cover.png', { type: 'image/png' })
const untyped = new File(['raw'], 'cover')

beforeEach(() => {
  vi.clearAllMocks()
  api.POST.mockResolvedValue({ data: TARGET })
})

describe('uploadPackCover', () => {
  it.each([
    ['creator', '/api/v1/me/packs/{pack_id}/cover/upload-url'],
    ['admin', '/api/v1/admin/sample-packs/{pack_id}/cover/upload-url'],
  ] as const)('asks the %s address and answers the stored key', async (owner, route) => {
    put.mockResolvedValueOnce(200)
    expect(await uploadPackCover('p1', png, 'image/png', owner)).toBe(TARGET.object_key)
    expect(api.POST).toHaveBeenCalledWith(route, { params: { path: { pack_id: 'p1' } } })
  })
})

describe('uploadCoverPreferringWebp', () => {
  // What each step does, and what goes over the wire: [body, Content-Type] per PUT, then the key answered.
  it.each([
    ['stores the converted image', () => convert.mockResolvedValueOnce(webp), [200], png, [[webp, 'image/webp']], TARGET.object_key],
    ['keeps a refused WebP upload refused', () => convert.mockResolvedValueOnce(webp), [403], png, [[webp, 'image/webp']], null],
    ['sends the file itself when conversion fails', () => convert.mockRejectedValueOnce(new Error('WebP failed')), [200], png, [[png, 'image/png']], TARGET.object_key],
    [
      'sends the file itself when the WebP upload cannot be sent',
      () => convert.mockResolvedValueOnce(webp),
      [new TypeError('Failed to fetch'), 201],
      png,
      [[webp, 'image/webp'], [png, 'image/png']],
      TARGET.object_key,
    ],
    [
      'names an untyped file as octet-stream',
      () => convert.mockRejectedValueOnce(new Error('no image')),
      [200],
      untyped,
      [[untyped, 'application/octet-stream']],
      TARGET.object_key,
    ],
    ['answers null when the fallback is refused too', () => convert.mockRejectedValueOnce(new Error('x')), [500], png, [[png, 'image/png']], null],
  ] as const)('%s', async (_, converts, answers, file, sent, key) => {
    converts()
    for (const answer of answers) {
      if (answer instanceof Error) put.mockRejectedValueOnce(answer)
      else put.mockResolvedValueOnce(answer)
    }
    expect(await uploadCoverPreferringWebp('p1', file, 'admin')).toBe(key)
    expect(put.mock.calls).toEqual(sent.map(([body, type]) => [TARGET.upload_url, body, type]))
  })

  it('sends nothing without an upload address', async () => {
    api.POST.mockResolvedValueOnce({ error: { detail: 'Pack not found' } })
    expect(await uploadCoverPreferringWebp('p1', png, 'admin')).toBeNull()
    expect(convert).not.toHaveBeenCalled()
    expect(put).not.toHaveBeenCalled()
  })
})
