import fs from 'node:fs'
import path from 'node:path'
import { tempDir } from './process'

/** The stored object of the demo catalogue's first sample of each extension, fetched as a listener would. */
export async function demoAudio(origin: string, token: string, extensions: string[]): Promise<Map<string, Buffer>> {
  const headers = { Authorization: `Bearer ${token}` }
  const found = new Map<string, Buffer>()
  for (let page = 1; found.size < extensions.length && page <= 10; page++) {
    const list = (await (await fetch(`${origin}/api/v1/samples?limit=50&page=${page}`, { headers })).json()) as {
      items: { id: string; file_path?: string }[]
    }
    if (!list.items.length) break
    for (const sample of list.items) {
      const ext = extensions.find((e) => sample.file_path?.toLowerCase().endsWith(e))
      if (!ext || found.has(ext)) continue
      const address = (await (await fetch(`${origin}/api/v1/samples/${sample.id}/download`, { headers })).json()) as { download_url: string }
      found.set(ext, Buffer.from(await (await fetch(address.download_url)).arrayBuffer()))
    }
  }
  return found
}

/** Writes files (relative path → content) under a fresh folder and answers the folder. */
export function writeFolder(files: Record<string, Buffer | string>): string {
  const root = tempDir('pack-folder')
  for (const [name, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true })
    fs.writeFileSync(path.join(root, name), content)
  }
  return root
}

/** Width and height of a lossy or lossless WebP image. */
export function webpSize(webp: Buffer): { width: number; height: number } {
  const chunk = webp.toString('ascii', 12, 16)
  if (chunk === 'VP8 ') return { width: webp.readUInt16LE(26) & 0x3fff, height: webp.readUInt16LE(28) & 0x3fff }
  if (chunk === 'VP8L') {
    const bits = webp.readUInt32LE(21)
    return { width: (bits & 0x3fff) + 1, height: ((bits >> 14) & 0x3fff) + 1 }
  }
  if (chunk === 'VP8X') return { width: webp.readUIntLE(24, 3) + 1, height: webp.readUIntLE(27, 3) + 1 }
  throw new Error(`not a WebP image: ${chunk}`)
}
