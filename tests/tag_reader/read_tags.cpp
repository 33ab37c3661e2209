// Prints the title, artist and comment that TagLib reads from an audio file,
// one per line, so the end-to-end tests can check what a download wrote.
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vantix-read-tags FILE\n", stderr);
    return 2;
  }
  const TagLib::FileRef file(argv[1]);
  if (file.isNull() || file.tag() == nullptr) {
    std::fprintf(stderr, "no tags readable in %s\n", argv[1]);
    return 1;
  }
  // A WAV file's tags are its RIFF INFO list, which FileRef's tag() leaves out.
  const TagLib::Tag* read = file.tag();
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file()); wav != nullptr && wav->hasInfoTag())
    read = wav->InfoTag();
  const TagLib::Tag& tag = *read;
  std::printf("%s\n%s\n%s\n", tag.title().toCString(true), tag.artist().toCString(true), tag.comment().toCString(true));
  return 0;
}
