import { config } from '@/app/config'
import { withoutAudioExtension } from './audio_names'
import type { UploadVariant } from './upload_variant'

const FALLBACK_TITLE = 'sample'

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
}

function withoutHandles(name: string, handles: readonly string[]): string {
  return handles.reduce(
    (text, handle) => text.replace(new RegExp(`[_\\-\\s]*${escapeRegExp(handle)}[_\\-\\s]*`, 'gi'), '_'),
    name,
  )
}

/** The sample title a file name gives: authors keep their own names; administrators' files come from channels whose handles pollute them. */
export function titleFromFilename(
  fileName: string,
  variant: UploadVariant,
  handles: readonly string[] = config.channelHandles,
): string {
  const base = withoutAudioExtension(fileName)
  if (variant === 'creator') return base.replace(/\s+/g, '_')
  const title = withoutHandles(base, handles)
    .replace(/\s+/g, '_')
    .replace(/_{2,}/g, '_')
    .replace(/^[_-]+|[_-]+$/g, '')
  return title || FALLBACK_TITLE
}
