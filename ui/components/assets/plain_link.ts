import type { Router } from 'vue-router'

// Rows draw their links as plain anchors: a RouterLink per title and pack in a long list
// resolved every address and watched the route for its active class, which rows never show.

/** The address a plain anchor to `path` shows, as a RouterLink would render it. */
export function linkHref(router: Router, path: string): string {
  return router.options.history.createHref(path)
}

/** Follows a plain-anchor click inside the app, leaving modified clicks to the browser as a RouterLink does. */
export function followLink(router: Router, event: MouseEvent, path: string): void {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey || event.ctrlKey || event.shiftKey) return
  event.preventDefault()
  void router.push(path)
}
