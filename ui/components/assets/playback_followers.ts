import { effectScope, watch } from 'vue'
import type { useDockPlayerStore } from '@/stores/dock_player'

type DockPlayer = ReturnType<typeof useDockPlayerStore>
/** Called with the play position while the sample is the dock's, and with null when it stops being so. */
export type PlaybackFollower = (seconds: number | null) => void

interface Followers {
  bySample: Map<string, Set<PlaybackFollower>>
  shownId: string | null
  stop: () => void
}

const registries = new WeakMap<DockPlayer, Followers>()

function notify(followers: Followers, id: string | null, seconds: number | null) {
  if (id) for (const follower of followers.bySample.get(id) ?? []) follower(seconds)
}

function startFollowing(dock: DockPlayer): Followers {
  const scope = effectScope(true)
  const followers: Followers = { bySample: new Map(), shownId: dock.currentSample?.id ?? null, stop: () => scope.stop() }
  scope.run(() =>
    watch(
      () => [dock.currentSample?.id ?? null, dock.currentTime] as const,
      ([id, seconds]) => {
        if (followers.shownId !== id) notify(followers, followers.shownId, null)
        followers.shownId = id
        notify(followers, id, seconds)
      },
    ),
  )
  return followers
}

// One watcher of the dock for every drawn waveform, keyed by sample: only the current sample's
// followers hear of each play position, where a watcher per row ran for every row at each tick
// and was set up and torn down with each row that scrolled by.
export function followPlayback(dock: DockPlayer, sampleId: string, follower: PlaybackFollower): () => void {
  let followers = registries.get(dock)
  if (!followers) registries.set(dock, (followers = startFollowing(dock)))
  const own = followers
  let set = own.bySample.get(sampleId)
  if (!set) own.bySample.set(sampleId, (set = new Set()))
  set.add(follower)
  follower(dock.currentSample?.id === sampleId ? dock.currentTime : null)
  return () => {
    set.delete(follower)
    if (set.size) return
    own.bySample.delete(sampleId)
    if (own.bySample.size) return
    own.stop()
    registries.delete(dock)
  }
}
