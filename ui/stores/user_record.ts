import type { components } from '@/api/schema'

/** The answer of GET /api/v1/users/me. */
export type UserRecord = components['schemas']['User']
