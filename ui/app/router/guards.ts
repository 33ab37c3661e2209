import type { RouteLocationNormalized, RouteLocationRaw } from 'vue-router'
import { isAuthenticated } from '@/api'
import { useSessionStore } from '@/stores/session'

type RoleFlag = 'isAdmin' | 'isArtist' | 'isModerator' | 'isPartner'

const roleRequirements: [keyof RouteLocationNormalized['meta'], RoleFlag][] = [
  ['requiresAdmin', 'isAdmin'],
  ['requiresArtist', 'isArtist'],
  ['requiresModerator', 'isModerator'],
  ['requiresPartner', 'isPartner'],
]

/** Before each navigation: tokens decide the sign-in gates, the loaded profile decides the role gates. */
export async function navigationGuard(to: RouteLocationNormalized): Promise<true | RouteLocationRaw> {
  const authenticated = isAuthenticated()
  if (to.meta.requiresAuth && !authenticated) return { name: 'Auth' }
  if (to.meta.guest && authenticated) return { name: 'Home' }

  for (const [requirement, flag] of roleRequirements) {
    if (!to.meta[requirement]) continue
    const session = useSessionStore()
    if (!session.isInitialized) await session.init()
    if (!session.loggedIn || !session[flag]) return { name: 'Home' }
  }
  return true
}
