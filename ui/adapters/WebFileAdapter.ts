import type { FileAdapter } from './file_adapter'
import { saveBlob } from './save_blob'

// A browser has no folders of ours: files go wherever the browser puts downloads.
export class WebFileAdapter implements FileAdapter {
  async saveFile(url: string, filename: string): Promise<string | null> {
    const response = await fetch(url, { mode: 'cors' })
    if (!response.ok) return null
    saveBlob(await response.blob(), filename)
    return null
  }

  async openDirectory(): Promise<string | null> {
    return null
  }

  async writeFile(): Promise<void> {}

  async createDir(): Promise<void> {}

  async prepareForDrag(): Promise<string | null> {
    return null
  }

  async clearTempCache(): Promise<void> {}
}
