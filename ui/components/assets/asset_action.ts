import type { Sample } from '@/stores/catalog_types'

/** An item a list adds to the end of each sample's "Ещё" menu. */
export interface AssetAction {
  label: string
  icon?: unknown
  onClick: (sample: Sample) => void
}
