/** Which parts of a sample a list shows. */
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
