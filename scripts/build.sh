#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $VANTIX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
build_dir=${VANTIX_BUILD_DIR:-build}
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja ${VANTIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
