import { h, type VNode } from 'vue'
import { Loader2, Pause } from 'lucide-vue-next'
import type { Sample } from '@/stores/catalog_types'
import { keptCover } from './kept_covers'

// The cover of a row, with the pause or loading mark of the sample the dock holds. Vnodes the row
// renders itself: a component instance per drawn row cost more than its few elements.
export const assetCover = (asset: Sample, playing: boolean, loading: boolean): VNode =>
  h('div', { class: 'relative overflow-hidden rounded-md bg-muted', 'data-testid': 'row-cover' }, [
    asset.sample_pack?.cover_url
      ? h('img', { src: keptCover(asset.sample_pack.cover_url), alt: '', class: 'size-full object-cover', loading: 'lazy' })
      : h('span', { class: 'flex size-full items-center justify-center text-muted-foreground' }, '♪'),
    playing || loading
      ? h('span', { class: 'absolute inset-0 flex items-center justify-center bg-black/40' }, [h(loading ? Loader2 : Pause, { class: loading ? 'size-4 animate-spin' : 'size-4' })])
      : null,
  ])
