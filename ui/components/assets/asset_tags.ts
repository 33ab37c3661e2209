import { h, type VNode } from 'vue'
import { Loader2 } from 'lucide-vue-next'
import type { Tag } from '@/stores/catalog_types'
import { PROCESSING_TEXT } from './processing_text'
import { TAG_TINTS } from './tag_tints'

type TagClick = ((tag: Tag) => void) | undefined

function pill(tag: Tag, onTagClick: TagClick) {
  const tint = TAG_TINTS[tag.category] ?? TAG_TINTS.other
  const shape = 'rounded-full border px-1.5 py-px text-[10px] leading-4 whitespace-nowrap'
  if (!onTagClick) return h('span', { key: tag.id, class: [shape, tint], 'data-testid': 'asset-tag' }, tag.name)
  return h(
    'button',
    { key: tag.id, type: 'button', title: 'Добавить в фильтр', class: [shape, tint, 'cursor-pointer hover:brightness-125'], 'data-testid': 'asset-tag', onClick: () => onTagClick(tag) },
    tag.name,
  )
}

// A row's tag pills, the first `limit` and "+N" for the rest, or its processing note. Clicks here
// never play the row. Vnodes the row renders itself, as drawn rows are many.
export const assetTags = (tags: Tag[], limit: number, processing: string | null, onTagClick: TagClick): VNode =>
  h(
    'div',
    { class: 'flex min-w-0 flex-wrap items-center gap-1', 'data-no-row-play': '' },
    processing
      ? [h('span', { class: 'inline-flex items-center gap-1 text-xs text-muted-foreground', 'data-testid': 'processing-note' }, [h(Loader2, { class: 'size-3 animate-spin' }), PROCESSING_TEXT[processing] ?? ''])]
      : [
          ...tags.slice(0, limit).map((tag) => pill(tag, onTagClick)),
          tags.length > limit ? h('span', { class: 'text-[10px] text-muted-foreground' }, `+${tags.length - limit}`) : null,
        ],
  )
