import { ref, type Ref } from 'vue'
import { useRouter } from 'vue-router'
import type { Sample } from '@/stores/catalog_types'
import { PLAY_THROTTLE_MS, useDockPlayerStore } from '@/stores/dock_player'
import { useSessionStore } from '@/stores/session'
import { useSampleDownloadState } from '@/adapters/useSampleDownloadState'
import { useDragOut } from '@/components/dragout/useDragOut'
import type { ActionsEvents, ActionsState } from './asset_actions'
import type { AssetProps } from './asset_props'
import { followLink, linkHref } from './plain_link'
import { displayTitle } from './sample_format'
import { useFavoriteToggle } from './useFavoriteToggle'

const ROW_KEYS = new Set([' ', 'd', 'Enter'])
// Clicks on these never reach the row's play: the row listens once instead of each cell stopping them.
const NOT_A_PLAY = 'a, button, input, [data-no-row-play]'

// What a sample row does, shared by the card and the table row: playback through the
// dock-player store, favourite, download or reveal, drag-out, links and the row's keys.
export function useAssetRow(props: AssetProps, root: Ref<HTMLElement | null>) {
  const dock = useDockPlayerStore()
  const session = useSessionStore()
  const router = useRouter()
  const sample = (): Sample => props.asset

  const favorite = useFavoriteToggle(sample)
  const downloadState = useSampleDownloadState(sample)
  const drag = useDragOut(sample)
  const downloadBusy = ref(false)
  const menuOpened = ref(false)

  // Plain getters, not computed refs: the row's render reads each once, and a list mounts several
  // rows per scrolled frame, where a computed ref per value added up.
  const title = () => displayTitle(props.asset.title)
  const playable = () => !!props.asset.stream_url
  const isCurrent = () => dock.currentSample?.id === props.asset.id
  const playingHere = () => isCurrent() && dock.isPlaying
  const loadingHere = () => isCurrent() && dock.isLoading
  const processing = () => {
    const status = props.asset.processing_status
    return status && status !== 'ready' && session.role !== 'user' ? status : null
  }
  const actionProps = (): ActionsState => {
    const state = downloadState.state.value
    return {
      asset: props.asset,
      favorite: favorite.shown.value,
      favoriteBusy: favorite.busy.value,
      downloadBusy: downloadBusy.value || state === 'queued' || state === 'downloading',
      downloaded: state === 'done',
      showDownload: props.show?.download ?? true,
      menuOpened: menuOpened.value,
      onEdit: props.onEdit,
      onDelete: props.onDelete,
      onChangeAuthor: props.onChangeAuthor,
      additionalActions: props.additionalActions,
    }
  }
  const actionEvents: ActionsEvents = {
    favorite: () => void favorite.toggle(),
    download: () => void runDownload(),
    reveal: () => void downloadState.reveal(),
    openMenu: () => (menuOpened.value = true),
  }

  const sampleLink = () => `/sample/${props.asset.id}`
  const packLink = () => (props.asset.sample_pack ? `/sample-pack/${props.asset.sample_pack.id}` : undefined)
  const href = (path: string) => linkHref(router, path)
  const go = (event: MouseEvent, path: string) => followLink(router, event, path)

  async function runDownload() {
    if (!props.download || downloadBusy.value) return
    downloadBusy.value = true
    try {
      await props.download(props.asset)
    } finally {
      downloadBusy.value = false
    }
  }

  // A plain timestamp per row: a throttle wrapper per row added up in long lists.
  let lastPlayAt = -Infinity
  function playFromRow() {
    const now = Date.now()
    if (now - lastPlayAt < PLAY_THROTTLE_MS || !playable()) return
    lastPlayAt = now
    dock.switchToSample(props.asset)
    dock.togglePlay()
  }

  function onClick(event: MouseEvent) {
    const target = event.target instanceof Element ? event.target.closest(NOT_A_PLAY) : null
    if (target && root.value?.contains(target)) return
    // The click that ends a drag-out is not a request to play.
    if (drag.consumeDragClick()) return
    playFromRow()
  }

  function onKeydown(event: KeyboardEvent) {
    if (event.target !== root.value || !ROW_KEYS.has(event.key)) return
    event.preventDefault()
    if (drag.dragging.value) return
    event.stopPropagation()
    if (event.key === ' ') playFromRow()
    else if (event.key === 'd') void runDownload()
    else {
      const pack = packLink()
      if (pack) void router.push(pack)
    }
  }

  const rowEvents = {
    click: onClick,
    keydown: onKeydown,
    pointerdown: drag.onPointerDown,
    pointermove: drag.onPointerMove,
    pointerup: drag.onPointerUp,
  }

  return {
    title,
    playable,
    isCurrent,
    playingHere,
    loadingHere,
    processing,
    actionProps,
    actionEvents,
    rowEvents,
    dragging: drag.dragging,
    dragHint: drag.hint,
    sampleLink,
    packLink,
    href,
    go,
    playFromRow,
  }
}

export type AssetRowState = ReturnType<typeof useAssetRow>
