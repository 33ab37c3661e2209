import type { AssetShow } from './asset_show'

export interface AssetGrid {
  /** Below large screens, where the tempo has no column. */
  base: string
  large: string
}

// The columns of the table layout, as one grid template shared by every row of a list so that
// the rows line up like a table's without one: a table laid out again for each row the list adds.
// Cells of fixed-size content (checkbox, cover) take their content's width, which is the same in
// every row; text cells get room for their longest value ("00:00", "F#m", "175").
export function assetGrid(show: AssetShow, cells: { select: boolean; edit: boolean }): AssetGrid {
  const before = [cells.select && 'auto', show.cover && 'auto', show.filename && 'minmax(0, 34%)', show.waveform && 'minmax(5rem, 1fr)', show.time && '3.5rem', show.key && '3.25rem']
  const actions = cells.edit ? '13rem' : '11.25rem'
  const join = (columns: (string | false | undefined)[]) => columns.filter(Boolean).join(' ')
  return { base: join([...before, actions]), large: join([...before, show.bpm && '3.5rem', actions]) }
}
