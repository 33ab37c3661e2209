import { downloadFile, downloadToTemp } from '@/shell/commands'
import { pickFolder } from '@/shell/dialog'
import { mkdir, remove, writeFile } from '@/shell/fs'
import type { AnnouncedFile } from '@/stores/download_item'
import type { FileAdapter } from './file_adapter'

export class DesktopFileAdapter implements FileAdapter {
  // Temporary copies made this run, by sample.
  private readonly tempFiles = new Map<string, string>()

  async saveFile(url: string, filename: string, folder?: string | null, announced: AnnouncedFile = {}): Promise<string | null> {
    try {
      return await downloadFile({ url, filename, destFolder: folder ?? null, ...announced })
    } catch (error) {
      console.error('[download] download_file failed:', error)
      return null
    }
  }

  async openDirectory(): Promise<string | null> {
    return pickFolder()
  }

  async writeFile(path: string, bytes: Uint8Array): Promise<void> {
    await writeFile(path, bytes)
  }

  async createDir(path: string): Promise<void> {
    await mkdir(path, { recursive: true })
  }

  async prepareForDrag(url: string, filename: string, sampleId: string): Promise<string | null> {
    const held = this.tempFiles.get(sampleId)
    if (held) return held
    try {
      const path = await downloadToTemp({ url, filename, sampleId })
      this.tempFiles.set(sampleId, path)
      return path
    } catch (error) {
      console.error('[download] download_to_temp failed:', error)
      return null
    }
  }

  async clearTempCache(): Promise<void> {
    await Promise.all([...this.tempFiles.values()].map((path) => remove(path).catch(() => undefined)))
    this.tempFiles.clear()
  }
}
