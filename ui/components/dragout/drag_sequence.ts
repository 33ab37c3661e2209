import { isDesktop } from '@/shell/desktop'
import { fetchDownloadUrl } from '@/adapters/download_address'
import { getFileAdapter } from '@/adapters/file_adapter'
import { FALLBACK_PACK_TITLE, packFolderName, replaceUnsafeChars } from '@/adapters/file_names'
import { writeAudioMetadata } from '@/shell/commands'
import type { Sample } from '@/stores/catalog_types'
import { removeGhost } from './drag_ghost'
import { startNativeDrag } from './native_drag'

// A sample without a pack is dragged from this folder under the download folder.
const NO_PACK_FOLDER = 'vantix'

export interface DragSource {
  sample: Sample
  downloadFolder: string | null
  coverUrl: string | null
  packId: string | null
}

export type DragOutcome = 'dragged' | 'revealed' | 'saved' | 'no-address'

function dragFileName(sample: Sample): string {
  return sample.filename || `${replaceUnsafeChars(sample.title ?? '')}.wav`
}

// The save replaces the file the download queue tagged: the copy handed to the drag
// gets the same tags again. A failure only costs the tags, as in the queue.
async function retag(path: string, sample: Sample): Promise<void> {
  try {
    await writeAudioMetadata({
      filePath: path,
      title: sample.title ?? '',
      artist: sample.sample_pack?.title || FALLBACK_PACK_TITLE,
      sampleId: sample.id,
    })
  } catch (error) {
    console.error('[drag] write_audio_metadata failed:', error)
  }
}

/**
 * Saves the sample into its pack folder and hands it to the system's drag. Without
 * a folder, or when that save fails, the file goes to the native default place instead.
 */
export async function runDragSequence({ sample, downloadFolder, coverUrl, packId }: DragSource): Promise<DragOutcome> {
  const url = await fetchDownloadUrl(sample.id)
  if (!url) return 'no-address'
  const adapter = getFileAdapter()
  const filename = dragFileName(sample)
  if (isDesktop && downloadFolder) {
    const packFolder = packFolderName(sample.sample_pack ? (sample.sample_pack.title ?? '') : NO_PACK_FOLDER)
    const target = `${downloadFolder}/${packFolder}`
    await adapter.createDir(target)
    const path = await adapter.saveFile(url, filename, target)
    if (path) {
      await retag(path, sample)
      const started = await startNativeDrag(path, coverUrl, packId)
      removeGhost()
      return started ? 'dragged' : 'revealed'
    }
  }
  await adapter.saveFile(url, filename)
  removeGhost()
  return 'saved'
}
