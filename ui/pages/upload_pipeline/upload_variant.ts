/** Authors upload their own packs; administrators fill catalogue packs, with endpoints and rules of their own. */
export type UploadVariant = 'creator' | 'admin'

export interface VariantRules {
  /** Uploads in flight at once during a run. */
  workers: number
  /** Confidence the server's tagger needs for a new sample's tags. */
  liteTagThreshold: number
  uploadUrlFailure: string
  /** Whether files added after the first run may go up in a further run. */
  runsAgain: boolean
}

export const VARIANT_RULES: Record<UploadVariant, VariantRules> = {
  creator: { workers: 1, liteTagThreshold: 0.35, uploadUrlFailure: 'Ошибка получения URL', runsAgain: false },
  admin: { workers: 4, liteTagThreshold: 0.45, uploadUrlFailure: 'Ошибка получения URL загрузки', runsAgain: true },
}
