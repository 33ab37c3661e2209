import { describe, expect, it } from 'vitest'
import type { LibraryTrack } from '@/shell/library'
import { isLocalSample, localSample } from './local_sample'

const track: LibraryTrack = {
  path: '/music/Drum Kit/kick #1.wav',
  fileName: 'kick #1.wav',
  title: '',
  pack: 'Drum Kit',
  sampleId: 's-1',
  sampleUrl: '',
  bpm: 128,
  key: 'Am',
  genre: '',
  duration: 1.5,
  format: 'wav',
  size: 10,
  peaks: [0.5],
  cover: '/music/Drum Kit/cover.jpg',
}

describe('localSample', () => {
  it('streams the file and its cover through the app scheme, with no pack page to link', () => {
    const sample = localSample(track)
    expect(sample).toMatchObject({
      title: 'kick #1.wav',
      bpm: 128,
      key: 'Am',
      duration_seconds: 1.5,
      stream_url: '/library/file?path=%2Fmusic%2FDrum%20Kit%2Fkick%20%231.wav',
      file_path: '/music/Drum Kit/kick #1.wav',
      sample_pack: { id: '', title: 'Drum Kit', cover_url: '/library/file?path=%2Fmusic%2FDrum%20Kit%2Fcover.jpg' },
    })
    expect(localSample({ ...track, cover: '' }).sample_pack?.cover_url).toBeNull()
  })

  it('never takes the id of a catalogue sample', () => {
    expect(isLocalSample(localSample(track))).toBe(true)
    expect(isLocalSample({ ...localSample(track), id: track.sampleId })).toBe(false)
    expect(localSample(track).id).not.toBe(track.sampleId)
  })
})
