import type { Tint } from '@/components/admin/tints'

export const USERS_PAGE_LIMIT = 20
export const PAGE_BUTTONS = 5

export type Role = 'user' | 'artist' | 'moderator' | 'partner' | 'admin'

export const ROLES: { role: Role; label: string; tint: Tint }[] = [
  { role: 'user', label: 'User', tint: 'muted' },
  { role: 'artist', label: 'Artist', tint: 'sky' },
  { role: 'moderator', label: 'Moderator', tint: 'violet' },
  { role: 'partner', label: 'Partner', tint: 'sky' },
  { role: 'admin', label: 'Admin', tint: 'amber' },
]

/** A role the page does not know shows as it comes, muted. */
export function roleLook(role: string): { label: string; tint: Tint } {
  return ROLES.find((r) => r.role === role) ?? { label: role, tint: 'muted' }
}

interface AvatarSource {
  username?: string | null
  email?: string | null
  avatar_url?: string | null
  avatar_path?: string | null
}

/** The avatar's address: its own, else the storage key under the public storage origin, else none. */
export function avatarAddress(user: AvatarSource, storageOrigin: string): string | null {
  if (user.avatar_url) return user.avatar_url
  if (!user.avatar_path) return null
  return `${storageOrigin.replace(/\/$/, '')}/${user.avatar_path.replace(/^\//, '')}`
}

export function avatarInitials(user: AvatarSource): string {
  const source = user.username || user.email || '?'
  return source.slice(0, 2).toUpperCase()
}

const AVATAR_TINTS: Tint[] = ['sky', 'violet', 'amber', 'emerald', 'pink', 'orange']

/** A steady colour per name: the sum of its character codes picks one of six. */
export function avatarTint(user: AvatarSource): Tint {
  const source = user.username || user.email || ''
  let sum = 0
  for (let i = 0; i < source.length; i++) sum += source.charCodeAt(i)
  return AVATAR_TINTS[sum % AVATAR_TINTS.length]
}

/** Telegram's public profile address for a user name. */
export function telegramProfile(username: string): string {
  return `https://t.me/${username.replace(/^@/, '')}`
}

/** The numbered page buttons: the first five at most; later pages are reached one step at a time. */
export function pageButtons(pages: number): number[] {
  return Array.from({ length: Math.min(PAGE_BUTTONS, pages) }, (_, i) => i + 1)
}
