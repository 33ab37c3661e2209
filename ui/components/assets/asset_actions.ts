import { h, type VNode } from 'vue'
import type { Sample } from '@/stores/catalog_types'
import type { AssetAction } from './asset_action'
import AssetMenu from './AssetMenu.vue'

export interface ActionsState {
  asset: Sample
  favorite: boolean
  favoriteBusy: boolean
  downloadBusy: boolean
  downloaded: boolean
  showDownload: boolean
  /** The "Ещё" menu has been opened once and stays mounted. */
  menuOpened: boolean
  onEdit?: (sample: Sample) => void
  onDelete?: (sample: Sample) => void
  onChangeAuthor?: (sample: Sample) => void
  additionalActions?: AssetAction[]
}

export interface ActionsEvents {
  favorite: () => void
  download: () => void
  reveal: () => void
  openMenu: () => void
}

const BUTTON = 'inline-flex size-7 items-center justify-center rounded-md text-muted-foreground transition-colors enabled:hover:bg-muted enabled:hover:text-foreground disabled:opacity-50'
const ICON = { viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor', 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round', 'aria-hidden': 'true' }

// Lucide's outlines, drawn as plain markup: an icon component per row that scrolls in cost more than the row.
const icon = (shapes: VNode[], extra = '') => h('svg', { ...ICON, class: extra ? `size-4 ${extra}` : 'size-4' }, shapes)
const path = (d: string) => h('path', { d })
const dot = (cx: number) => h('circle', { cx, cy: 12, r: 1 })
const PENCIL = ['M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z', 'm15 5 4 4']
const HEART = 'M2 9.5a5.5 5.5 0 0 1 9.591-3.676.56.56 0 0 0 .818 0A5.49 5.49 0 0 1 22 9.5c0 2.29-1.5 4-3 5.5l-5.492 5.313a2 2 0 0 1-3 .019L5 15c-1.5-1.5-3-3.2-3-5.5'
const FOLDER = 'm6 14 1.5-2.9A2 2 0 0 1 9.24 10H20a2 2 0 0 1 1.94 2.5l-1.54 6a2 2 0 0 1-1.95 1.5H4a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h3.9a2 2 0 0 1 1.69.9l.81 1.2a2 2 0 0 0 1.67.9H18a2 2 0 0 1 2 2v2'
const SPINNER = 'M21 12a9 9 0 1 1-6.219-8.56'
const DOWNLOAD = ['M12 15V3', 'M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4', 'm7 10 5 5 5-5']

// The action buttons of a row: badge, edit, favourite, reveal or download, and the "Ещё" menu,
// which mounts on first use. Vnodes the row renders itself, without a component instance of their own.
export function assetActions(state: ActionsState, on: ActionsEvents, badge?: string): VNode {
  const { asset } = state
  return h('div', { class: 'flex items-center justify-end gap-0.5', 'data-no-row-play': '' }, [
    badge ? h('span', { class: 'mr-1 rounded bg-muted px-1 py-px text-[9px] font-semibold tracking-wide text-muted-foreground uppercase' }, badge) : null,
    state.onEdit ? h('button', { type: 'button', title: 'Редактировать', class: BUTTON, onClick: () => state.onEdit?.(asset) }, [icon(PENCIL.map(path))]) : null,
    h(
      'button',
      {
        type: 'button',
        title: 'В избранное',
        'aria-label': 'В избранное',
        'aria-pressed': state.favorite,
        disabled: state.favoriteBusy,
        class: BUTTON,
        'data-testid': 'favorite-button',
        onClick: on.favorite,
      },
      [icon([path(HEART)], state.favorite ? 'fill-red-500 text-red-500' : '')],
    ),
    state.downloaded
      ? h('button', { type: 'button', title: 'Показать в папке', class: BUTTON, onClick: on.reveal }, [icon([path(FOLDER)])])
      : state.showDownload
        ? h('button', { type: 'button', title: 'Скачать', 'aria-label': 'Скачать', class: BUTTON, 'data-testid': 'download-button', onClick: on.download }, [
            state.downloadBusy ? icon([path(SPINNER)], 'animate-spin') : icon(DOWNLOAD.map(path)),
          ])
        : null,
    state.menuOpened
      ? h(AssetMenu, {
          asset,
          buttonClass: BUTTON,
          onEdit: state.onEdit,
          onDelete: state.onDelete,
          onChangeAuthor: state.onChangeAuthor,
          additionalActions: state.additionalActions,
          onDownload: on.download,
        })
      : h('button', { type: 'button', 'aria-label': 'Ещё', class: BUTTON, onClick: on.openMenu }, [icon([dot(12), dot(19), dot(5)])]),
  ])
}
