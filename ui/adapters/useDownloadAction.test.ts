import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useDownloadStore } from '@/stores/download'
import { useSampleStore } from '@/stores/sample'
import { sampleRecord } from '@/stores/catalog_records'
import { useDownloadAction } from './useDownloadAction'

const env = vi.hoisted(() => ({ desktop: true }))
const api = vi.hoisted(() => ({ GET: vi.fn() }))
vi.mock('@/shell/desktop', () => ({
  get isDesktop() {
    return env.desktop
  },
}))
vi.mock('@/api/client', () => ({ apiClient: api }))

beforeEach(() => {
  setActivePinia(createPinia())
  localStorage.clear()
  api.GET.mockReturnValue(new Promise(() => undefined))
})

describe('useDownloadAction', () => {
  it('queues a desktop download with a clean file name and the pack’s names', () => {
    env.desktop = true
    const { downloadSample } = useDownloadAction()
    downloadSample(
      sampleRecord({ id: 's1', title: ' Kick/808: hard ', file_path: 'p/kick.v2.FLAC', sample_pack: { id: 'p1', title: 'Drums', cover_url: null } }),
    )
    downloadSample(sampleRecord({ id: 's2', title: 'Loose' }))
    expect(useDownloadStore().queue).toMatchObject([
      { id: 'unknown-s2', sampleId: 's2', packId: 'unknown', packTitle: 'VANTIX', title: 'Loose', filename: 'Loose.wav' },
      { id: 'p1-s1', sampleId: 's1', packId: 'p1', packTitle: 'Drums', title: ' Kick/808: hard ', filename: 'Kick_808_ hard.FLAC' },
    ])
  })

  it('sends a browser download through the disclaimer', () => {
    env.desktop = false
    useDownloadAction().downloadSample(sampleRecord({ id: 's1', title: 'Kick' }))
    const samples = useSampleStore()
    expect(samples.showDownloadDisclaimer).toBe(true)
    expect(samples.pendingDownload).toEqual({ sampleId: 's1', suggestedFilename: 'Kick' })
    expect(useDownloadStore().queue).toEqual([])
  })
})
