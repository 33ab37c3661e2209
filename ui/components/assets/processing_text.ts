/** What a sample's row says while the service still processes its file, by processing status. */
export const PROCESSING_TEXT: Record<string, string> = {
  processing_metadata: 'Обрабатывается...',
  processing_metadata_and_tags: 'Обрабатывается...',
  processing_tags: 'Вычисляются теги...',
}
