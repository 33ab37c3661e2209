import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { createPinia, setActivePinia } from 'pinia'
import { useDownloadStore } from '@/stores/download'
import { useSampleStore } from '@/stores/sample'
import { FOLDER_KEY, QUEUE_KEY } from '@/stores/download_storage'
import { sampleRecord } from '@/stores/catalog_records'
import { useDragOut } from './useDragOut'

const api = vi.hoisted(() => ({ GET: vi.fn() }))
const shell = vi.hoisted(() => ({
  downloadFile: vi.fn(),
  revealInFolder: vi.fn(),
  writeAudioMetadata: vi.fn(),
  startDrag: vi.fn(),
  mkdir: vi.fn(),
  exists: vi.fn(),
  writeFile: vi.fn(),
  readFile: vi.fn(),
}))
vi.mock('@/api/client', () => ({ apiClient: api }))
vi.mock('@/shell/desktop', () => ({ isDesktop: true }))
vi.mock('@/shell/commands', () => ({
  downloadFile: shell.downloadFile,
  revealInFolder: shell.revealInFolder,
  writeAudioMetadata: shell.writeAudioMetadata,
}))
vi.mock('@/shell/drag', () => ({ startDrag: shell.startDrag }))
vi.mock('@/shell/fs', () => ({ mkdir: shell.mkdir, exists: shell.exists, writeFile: shell.writeFile, readFile: shell.readFile }))
vi.mock('@/shell/path', () => ({
  appCacheDir: async () => '/cache',
  joinPath: async (...parts: string[]) => parts.join('/'),
}))

const loose = sampleRecord({ id: 's1', title: 'Kick: hard' })

function pointer(type: string, x: number, y = 0, button = 0): PointerEvent {
  return new PointerEvent(type, { clientX: x, clientY: y, button, cancelable: true, bubbles: true })
}

function setUp(downloaded: boolean) {
  localStorage.setItem(FOLDER_KEY, '/music')
  localStorage.setItem(
    QUEUE_KEY,
    JSON.stringify([{ id: 'unknown-s1', sampleId: 's1', packId: 'unknown', packTitle: 'VANTIX', title: 'Kick: hard', filename: 'x.wav', status: downloaded ? 'done' : 'error', progress: 0, addedAt: 1 }]),
  )
  setActivePinia(createPinia())
  useDownloadStore()
  const scope = effectScope()
  const drag = scope.run(() => useDragOut(loose))!
  return { drag, scope }
}

const ghost = () => document.querySelector('[data-drag-ghost]')

beforeEach(() => {
  vi.clearAllMocks()
  localStorage.clear()
  api.GET.mockResolvedValue({ data: { download_url: 'http://files/s1' } })
  shell.downloadFile.mockImplementation(async ({ filename, destFolder }) => `${destFolder}/${filename}`)
  shell.exists.mockResolvedValue(false)
  shell.startDrag.mockResolvedValue(null)
  vi.spyOn(console, 'info').mockImplementation(() => undefined)
})
afterEach(() => vi.useRealTimers())

describe('useDragOut', () => {
  it('starts a drag at 8 px, not 7, and drags the file saved into the pack folder', async () => {
    const { drag, scope } = setUp(true)
    drag.onPointerDown(pointer('pointerdown', 100))
    drag.onPointerMove(pointer('pointermove', 107))
    expect(drag.dragging.value).toBe(false)
    expect(ghost()).toBeNull()

    drag.onPointerMove(pointer('pointermove', 108))
    expect(drag.dragging.value).toBe(true)
    expect(ghost()?.textContent).toBe('♪')

    await vi.waitFor(() => expect(shell.startDrag).toHaveBeenCalled())
    expect(shell.mkdir).toHaveBeenCalledWith('/music/vantix', { recursive: true })
    expect(shell.downloadFile).toHaveBeenCalledWith({ url: 'http://files/s1', filename: 'Kick_ hard.wav', destFolder: '/music/vantix' })
    expect(shell.startDrag).toHaveBeenCalledWith({ items: ['/music/vantix/Kick_ hard.wav'], icon: '/cache/invisible-drag-icon.png' })
    // The save replaced the tagged file: the dragged copy is tagged again first.
    expect(shell.writeAudioMetadata).toHaveBeenCalledWith({ filePath: '/music/vantix/Kick_ hard.wav', title: 'Kick: hard', artist: 'VANTIX', sampleId: 's1' })
    expect(shell.writeAudioMetadata.mock.invocationCallOrder[0]).toBeLessThan(shell.startDrag.mock.invocationCallOrder[0])
    expect(shell.writeFile.mock.calls[0][0]).toBe('/cache/invisible-drag-icon.png')

    document.dispatchEvent(pointer('pointerup', 108))
    expect(ghost()).toBeNull()
    expect(drag.consumeDragClick()).toBe(true)
    expect(drag.consumeDragClick()).toBe(false)
    scope.stop()
  })

  it('reveals the file and shows the hint when the native drag fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    shell.startDrag.mockRejectedValue('no drag')
    const { drag, scope } = setUp(true)
    drag.onPointerDown(pointer('pointerdown', 0))
    drag.onPointerMove(pointer('pointermove', 0, 8))
    await vi.waitFor(() => expect(drag.hint.value).toBe('Папка открыта — перетащите файл в DAW'))
    expect(shell.revealInFolder).toHaveBeenCalledWith('/music/vantix/Kick_ hard.wav')
    scope.stop()
  })

  it('opens the download dialog after a 300 ms hold on a sample not downloaded, never for a quick click', () => {
    vi.useFakeTimers()
    const { drag, scope } = setUp(false)
    const samples = useSampleStore()
    drag.onPointerDown(pointer('pointerdown', 0))
    vi.advanceTimersByTime(299)
    drag.onPointerUp()
    vi.advanceTimersByTime(10)
    expect(samples.showDragRequiresDownload).toBe(false)

    drag.onPointerDown(pointer('pointerdown', 0, 0, 2))
    vi.advanceTimersByTime(400)
    expect(samples.showDragRequiresDownload).toBe(false)

    drag.onPointerDown(pointer('pointerdown', 0))
    vi.advanceTimersByTime(300)
    expect(samples.showDragRequiresDownload).toBe(true)
    expect(samples.pendingDragSampleId).toBe('s1')
    scope.stop()
  })
})
