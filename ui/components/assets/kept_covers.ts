// The engine lets go of an image that no element shows, so a cover shown again on the next
// page was fetched and decoded anew each time, and every earlier decode stayed in the engine's
// image caches, which it empties only under memory pressure that a desktop seldom reports: an
// hour of browsing grew the page's process by hundreds of MiB. Holding the covers shown last
// keeps one load and one decode for each of them.
const KEPT_COVERS = 64
const kept = new Map<string, HTMLImageElement>()

/** Keeps the image at `url` loaded, among the last `KEPT_COVERS` shown, and returns `url`. */
export function keptCover(url: string): string {
  const image = kept.get(url) ?? Object.assign(new Image(), { src: url })
  kept.delete(url)
  kept.set(url, image)
  if (kept.size > KEPT_COVERS) kept.delete(kept.keys().next().value!)
  return url
}
