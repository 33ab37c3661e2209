#!/usr/bin/env bash
# Installs what the project needs on Debian 12: the Debian packages that are
# missing (one apt-get update, only when something is missing) and the npm
# packages of package-lock.json (only when the lock changed). Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake ninja-build pkg-config git ca-certificates
  # native host
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin libgl-dev
  libcurl4-openssl-dev libtag1-dev libbrotli-dev libsodium-dev libspdlog-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev
  # core tests encode real MP3 and FLAC; the RIFF fuzz target needs clang with libFuzzer
  libmp3lame-dev libflac-dev clang libclang-rt-14-dev
  # reference service
  libcpp-httplib-dev libsqlite3-dev libssl-dev libpng-dev
  # processing worker: decoding and tempo; its benchmark's reference decoder
  libsndfile1-dev libaubio-dev ffmpeg
  # checks and tests: a real window under Xvfb with a status area, Debian's Chromium
  clang-format xvfb xauth trayer x11-utils python3-xlib chromium fonts-dejavu-core imagemagick sqlite3
  # an independent tag reader: the extra tags the app writes, read back by another program
  python3-mutagen
  # benchmarks: the re-encoding reference
  sox
  # the desktop package: its dependencies found by dpkg-shlibdeps, its menu entry and files checked
  dpkg-dev desktop-file-utils file
)

missing=()
command -v node >/dev/null || missing+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "bootstrap: the UI build needs Node.js 20 or newer; found $(node --version)" >&2
  exit 1
fi

# npm 11 is what the lock file was written with; Debian's npm is older.
if [ "$(npm --version | cut -d. -f1)" -lt 11 ]; then
  echo "bootstrap: updating npm"
  npm install -g npm@11 --no-audit --no-fund >/dev/null
fi

stamp=node_modules/.vantix-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  echo "bootstrap: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
