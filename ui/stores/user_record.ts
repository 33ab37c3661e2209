export type Role = 'user' | 'artist' | 'moderator' | 'partner' | 'admin'

/** The answer of GET /api/v1/users/me, as far as the interface reads it. */
export interface UserRecord {
  username: string
  email: string
  role?: string
  avatar_url?: string | null
  avatar_path?: string | null
  telegram_linked?: boolean
  created_at?: string
}
