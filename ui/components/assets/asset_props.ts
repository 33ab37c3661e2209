import type { Sample, Tag } from '@/stores/catalog_types'
import type { AssetAction } from './asset_action'
import { SHOW_ALL, type AssetShow } from './asset_show'

/** Hooks and handlers a list hands to every row, whichever the layout. */
export interface AssetHooks {
  show?: AssetShow
  download?: (sample: Sample) => unknown
  onTagClick?: (tag: Tag) => void
  onEdit?: (sample: Sample) => void
  onDelete?: (sample: Sample) => void
  onChangeAuthor?: (sample: Sample) => void
  onTagSave?: (sample: Sample, tagIds: number[]) => unknown
  searchTags?: (text: string) => Promise<Tag[]> | Tag[]
  additionalActions?: AssetAction[]
  onSelect?: (sampleId: string, selected: boolean) => void
}

/** One sample row, card or table row. */
export interface AssetProps extends AssetHooks {
  asset: Sample
  waveformLarge?: boolean
  selected?: boolean
}

/** What a list takes when the page leaves a hook out; every hook is named, so the list can hand them all on. */
export const ASSET_HOOK_DEFAULTS = {
  show: () => SHOW_ALL,
  download: undefined,
  onTagClick: undefined,
  onEdit: undefined,
  onDelete: undefined,
  onChangeAuthor: undefined,
  onTagSave: undefined,
  searchTags: undefined,
  additionalActions: undefined,
  onSelect: undefined,
} satisfies Record<keyof AssetHooks, unknown>

/** What a row takes when the list or page leaves a property out, in either layout. */
export const ASSET_DEFAULTS = { ...ASSET_HOOK_DEFAULTS, waveformLarge: false, selected: false }

const HOOK_NAMES = Object.keys(ASSET_HOOK_DEFAULTS) as (keyof AssetHooks)[]

/** The hooks among a list's props, to hand to each of its rows. */
export function assetHooksOf(props: AssetHooks): AssetHooks {
  return Object.fromEntries(HOOK_NAMES.map((name) => [name, props[name]])) as AssetHooks
}
