import { h, type VNode } from 'vue'
import type { Sample } from '@/stores/catalog_types'
import type { AssetRowState } from './useAssetRow'

// Title, pack and drag hint of a sample, alike in the card and the table row; `bpm` puts the tempo
// beside the pack title (the table row; the card shows it on its meta line). Vnodes the row renders
// itself, as drawn rows are many.
export function assetHeading(asset: Sample, row: AssetRowState, bpm = false): VNode {
  const packLink = row.packLink()
  const sampleLink = row.sampleLink()
  return h('div', { class: 'min-w-0' }, [
    h('a', { href: row.href(sampleLink), class: 'block truncate text-sm font-medium hover:underline', 'data-testid': 'asset-title', onClick: (e: MouseEvent) => row.go(e, sampleLink) }, row.title()),
    h('div', { class: 'flex min-w-0 items-center gap-2 text-xs text-muted-foreground', 'data-no-row-play': '' }, [
      packLink ? h('a', { href: row.href(packLink), class: 'truncate hover:underline', onClick: (e: MouseEvent) => row.go(e, packLink) }, asset.sample_pack?.title) : null,
      bpm && asset.bpm != null ? h('span', { class: 'shrink-0' }, `${asset.bpm} BPM`) : null,
    ]),
    row.dragHint.value ? h('p', { class: 'text-xs text-accent', 'data-testid': 'drag-hint' }, row.dragHint.value) : null,
  ])
}
