import type { Sample } from '@/stores/catalog_types'
import { libraryFileUrl, type LibraryTrack } from '@/shell/library'

// Library files share the dock with catalogue samples; their ids cannot meet a catalogue id.
const LOCAL_ID_PREFIX = 'library:'

/** A library file as the dock plays it: streamed from disk through the app's scheme, with no network. */
export function localSample(track: LibraryTrack): Sample {
  return {
    id: LOCAL_ID_PREFIX + track.path,
    title: track.title || track.fileName,
    // The file says nothing of its kind; the dock does not show it.
    sample_type: 'one_shot',
    tags: [],
    is_favorite: false,
    bpm: track.bpm,
    key: track.key || null,
    duration_seconds: track.duration,
    waveform_peaks: track.peaks,
    stream_url: libraryFileUrl(track.path),
    file_path: track.path,
    // No pack id: the dock shows the title and cover without a link to a pack page.
    sample_pack: { id: '', title: track.pack, cover_url: track.cover ? libraryFileUrl(track.cover) : null },
  }
}

/** A file on disk rather than a catalogue sample: nothing to favourite or download. */
export function isLocalSample(sample: Sample): boolean {
  return sample.id.startsWith(LOCAL_ID_PREFIX)
}
