// Folder walking over the entries API: Chromium 102 has webkitGetAsEntry but not showDirectoryPicker.

function readBatch(reader: FileSystemDirectoryReader): Promise<FileSystemEntry[]> {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject))
}

function entryFile(entry: FileSystemFileEntry): Promise<File> {
  return new Promise((resolve, reject) => entry.file(resolve, reject))
}

async function filesBelow(entry: FileSystemEntry): Promise<File[]> {
  if (entry.isFile) return [await entryFile(entry as FileSystemFileEntry)]
  if (!entry.isDirectory) return []
  const reader = (entry as FileSystemDirectoryEntry).createReader()
  const files: File[] = []
  // readEntries hands out a directory in batches until it answers with an empty one.
  for (let batch = await readBatch(reader); batch.length; batch = await readBatch(reader)) {
    for (const child of batch) files.push(...(await filesBelow(child)))
  }
  return files
}

/** Every file dropped, with dropped folders walked recursively; unreadable entries are skipped. */
export async function droppedFiles(data: DataTransfer | null): Promise<File[]> {
  if (!data) return []
  // Entries must be taken while the drop event runs; the walk itself may take longer.
  const entries = Array.from(data.items ?? [])
    .filter((item) => item.kind === 'file')
    .map((item) => item.webkitGetAsEntry?.() ?? null)
  if (!entries.length || entries.some((entry) => entry === null)) return Array.from(data.files)
  const nested = await Promise.all(entries.map((entry) => filesBelow(entry!).catch(() => [] as File[])))
  return nested.flat()
}
