#pragma once

#include <string>

namespace vantix::audio_metadata {

// Tempo, key and genre, written beside title, artist and comment only when
// the user asks for them; an empty field writes nothing, so with all three
// empty a file gets exactly the bytes it got without them.
//   MP3: ID3v2 TBPM, TKEY, TCON. FLAC: Vorbis comments BPM, KEY, GENRE.
//   WAV: RIFF INFO IBPM, IKEY (no standard field holds either), IGNR.
struct ExtraTags {
  std::string bpm;  // whole beats per minute, as text
  std::string key;  // "A#m", "F"
  std::string genre;
};

}  // namespace vantix::audio_metadata
