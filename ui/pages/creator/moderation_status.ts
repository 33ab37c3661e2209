export type ModerationStatus = 'draft' | 'pending' | 'approved' | 'rejected'

export const MODERATION_LABELS: Record<ModerationStatus, string> = {
  draft: 'Черновик',
  pending: 'На модерации',
  approved: 'Одобрен',
  rejected: 'Отклонён',
}

/** The label of a pack's state; a pack without one reads as a draft. */
export function moderationLabel(status: string | null | undefined): string {
  return MODERATION_LABELS[(status ?? 'draft') as ModerationStatus] ?? status ?? MODERATION_LABELS.draft
}

/** Only the states themselves decide: a pack without a state is labelled a draft but not editable. */
export function isEditable(status: string | null | undefined): boolean {
  return status === 'draft' || status === 'rejected'
}
