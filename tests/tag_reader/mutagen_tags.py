"""Prints, as JSON, the title, artist, tempo, key and genre that mutagen reads
from an audio file: another program's view of the tags the app writes.

Usage: /usr/bin/python3 mutagen_tags.py FILE (Debian's python3-mutagen)."""
import json
import sys

from mutagen.flac import FLAC
from mutagen.id3 import ID3

# mutagen's WAVE class reads only an ID3 chunk; its RIFF parser walks the INFO list.
from mutagen._riff import RiffFile

FIELDS = ("title", "artist", "bpm", "key", "genre")


def id3_tags(path):
    tags = ID3(path)
    frames = ("TIT2", "TPE1", "TBPM", "TKEY", "TCON")
    return {field: str(tags[frame].text[0]) if frame in tags else None for field, frame in zip(FIELDS, frames)}


def vorbis_tags(path):
    tags = FLAC(path).tags or {}
    names = ("title", "artist", "bpm", "key", "genre")
    return {field: tags[name][0] if name in tags else None for field, name in zip(FIELDS, names)}


def riff_info_tags(path):
    info = {}
    with open(path, "rb") as file:
        for chunk in RiffFile(file).root.subchunks():
            if chunk.id == "LIST" and chunk.name == "INFO":
                for entry in chunk.subchunks():
                    info[entry.id] = entry.read().rstrip(b"\0").decode("utf-8")
    ids = ("INAM", "IART", "IBPM", "IKEY", "IGNR")
    return {field: info.get(chunk_id) for field, chunk_id in zip(FIELDS, ids)}


READERS = {"mp3": id3_tags, "flac": vorbis_tags, "wav": riff_info_tags}

if __name__ == "__main__":
    path = sys.argv[1]
    print(json.dumps(READERS[path.rsplit(".", 1)[-1].lower()](path)))
