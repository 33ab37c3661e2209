export interface AssetShow {
  cover?: boolean
  play?: boolean
  filename?: boolean
  tags?: boolean
  waveform?: boolean
  time?: boolean
  key?: boolean
  bpm?: boolean
  download?: boolean
}

export const SHOW_ALL: Required<AssetShow> = {
  cover: true,
  play: true,
  filename: true,
  tags: true,
  waveform: true,
  time: true,
  key: true,
  bpm: true,
  download: true,
}

export interface AssetAction {
  label: string
  icon?: unknown
  onClick: (sample: import('@/stores/catalog_types').Sample) => void
}

export const PROCESSING_TEXT: Record<string, string> = {
  processing_metadata: 'Обрабатывается...',
  processing_metadata_and_tags: 'Обрабатывается...',
  processing_tags: 'Вычисляются теги...',
}

export const TAG_TINTS: Record<string, string> = {
  genre: 'border-pink-500/30 bg-pink-500/15 text-pink-300',
  instrument: 'border-sky-500/30 bg-sky-500/15 text-sky-300',
  mood: 'border-emerald-500/30 bg-emerald-500/15 text-emerald-300',
  character: 'border-amber-500/30 bg-amber-500/15 text-amber-300',
  other: 'border-zinc-500/30 bg-zinc-500/15 text-zinc-300',
}
