import { START_LOCATION, type Router } from 'vue-router'

// What the browsers and the build's preload helper say when a page's code cannot be fetched.
const LOST_CODE = /dynamically imported module|Importing a module script failed|Unable to preload CSS/

/**
 * A link whose page's code cannot be fetched (a lost request, or a tab left open across an update
 * that renamed the code) would do nothing at all: the address is loaded afresh instead. Never for
 * the first navigation, so a page that cannot load is not reloaded for ever.
 */
export function loadAfreshOnLostPageCode(router: Router, load: (path: string) => void): void {
  router.onError((error: unknown, to, from) => {
    const message = error instanceof Error ? error.message : String(error)
    if (from !== START_LOCATION && LOST_CODE.test(message)) load(to.fullPath)
  })
}
