import { createRouter, createWebHistory, type Router } from 'vue-router'
import { afterNavigation, type NavigationEffects } from './after_each'
import { navigationGuard } from './guards'
import { loadAfreshOnLostPageCode } from './lost_page_code'
import { routes } from './routes'

export function createAppRouter(effects: NavigationEffects): Router {
  const router = createRouter({ history: createWebHistory('/'), routes })
  router.beforeEach(navigationGuard)
  router.afterEach((to, _from, failure) => {
    if (!failure) afterNavigation(to, effects)
  })
  loadAfreshOnLostPageCode(router, (path) => window.location.assign(path))
  return router
}
