import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, defineStore, setActivePinia } from 'pinia'
import { DISCLAIMER_KEY, useSampleDownloads } from './sample_download'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/api/client', () => ({ apiClient: api }))

const useStore = defineStore('sample-download-test', () => useSampleDownloads())

const savedNames: string[] = []
const fileFetch = vi.fn()

beforeEach(() => {
  setActivePinia(createPinia())
  localStorage.clear()
  vi.clearAllMocks()
  savedNames.length = 0
  api.GET.mockResolvedValue({ data: { download_url: 'http://files/s1' }, response: new Response(null, { status: 200 }) })
  fileFetch.mockImplementation(async () => new Response('RIFF', { status: 200 }))
  vi.stubGlobal('fetch', fileFetch)
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    savedNames.push(this.download)
  })
})

function refuse(status: number, body: unknown): void {
  api.GET.mockResolvedValueOnce({ error: body, response: new Response(null, { status }) })
}

describe('disclaimer', () => {
  it('asks before the first download only', async () => {
    const store = useStore()
    await store.requestDownload('s1', 'Kick: 808')
    expect(store.showDownloadDisclaimer).toBe(true)
    expect(api.GET).not.toHaveBeenCalled()

    await store.acceptDownloadDisclaimer()
    expect(store.showDownloadDisclaimer).toBe(false)
    expect(localStorage.getItem(DISCLAIMER_KEY)).toBe('true')
    expect(fileFetch).toHaveBeenCalledWith('http://files/s1', { mode: 'cors' })
    expect(savedNames).toEqual(['Kick 808'])

    await store.requestDownload('s2', 'Snare')
    expect(store.showDownloadDisclaimer).toBe(false)
    expect(savedNames).toEqual(['Kick 808', 'Snare'])
  })

  it('downloads nothing when closed and asks again next time', async () => {
    const store = useStore()
    await store.requestDownload('s1', 'Kick')
    store.dismissDownloadDisclaimer()
    expect(store.pendingDownload).toBeNull()
    await store.requestDownload('s1', 'Kick')
    expect(store.showDownloadDisclaimer).toBe(true)
    expect(api.GET).not.toHaveBeenCalled()
  })
})

describe('downloadSample', () => {
  it('keeps a refusal and repeats the same download on "Скачать снова"', async () => {
    const store = useStore()
    refuse(403, { detail: { code: 'subscription_required', channel_link: 'https://t.me/author' } })
    expect(await store.downloadSample('s1', 'Kick')).toBeUndefined()
    expect(store.downloadGateError).toMatchObject({ code: 'subscription_required', channel_link: 'https://t.me/author' })
    expect(store.pendingDownloadAfterGate).toEqual({ sampleId: 's1', suggestedFilename: 'Kick' })

    await store.retryDownloadAfterGate()
    expect(store.downloadGateError).toBeNull()
    expect(api.GET).toHaveBeenLastCalledWith('/api/v1/samples/{sample_id}/download', { params: { path: { sample_id: 's1' } } })
    expect(savedNames).toEqual(['Kick'])
  })

  it('ends quietly when the file cannot be fetched or the refusal says nothing', async () => {
    const store = useStore()
    fileFetch.mockResolvedValueOnce(new Response('', { status: 404 }))
    expect(await store.downloadSample('s1', 'Kick')).toBeUndefined()
    refuse(500, 'Internal Server Error')
    expect(await store.downloadSample('s1', 'Kick')).toBeUndefined()
    expect(store.downloadGateError).toBeNull()
    expect(savedNames).toEqual([])
    expect(await store.downloadSample('abcdef123', '')).toBe('http://files/s1')
    expect(savedNames).toEqual(['sample-abcdef12'])
  })
})

describe('one browser download per sample', () => {
  it('refuses a bare 403 with "Download not allowed" and runs no second download while one runs', async () => {
    const store = useStore()
    api.GET.mockResolvedValueOnce({ error: undefined, response: new Response(null, { status: 403 }) })
    expect(await store.downloadSample('s1', 'Kick')).toBeUndefined()
    expect(store.downloadGateError).toEqual({ code: 'forbidden', message: 'Download not allowed' })

    let release: (file: Response) => void = () => undefined
    fileFetch.mockImplementationOnce(() => new Promise<Response>((resolve) => (release = resolve)))
    const first = store.downloadSample('s1', 'Kick')
    await vi.waitFor(() => expect(fileFetch).toHaveBeenCalledTimes(1))
    expect(store.isDownloading('s1')).toBe(true)
    expect(await store.downloadSample('s1', 'Kick')).toBeUndefined()
    release(new Response('RIFF', { status: 200 }))
    expect(await first).toBe('http://files/s1')
    expect(store.isDownloading('s1')).toBe(false)
    expect(savedNames).toEqual(['Kick'])
  })
})

describe('drag dialog', () => {
  it('hands the remembered sample to the browser download', async () => {
    localStorage.setItem(DISCLAIMER_KEY, 'true')
    const store = useStore()
    store.showDragRequiresDownloadDialog('abcdef123')
    expect(store.showDragRequiresDownload).toBe(true)
    store.downloadAndDrag()
    expect(store.showDragRequiresDownload).toBe(false)
    await vi.waitFor(() => expect(savedNames).toEqual(['sample-abcdef12']))
  })
})
