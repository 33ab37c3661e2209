#!/usr/bin/env bash
# Prints how long the desktop queue takes for a 120-sample pack beside curl on the same files.
# Needs the build (scripts/build.sh) and an X display (DISPLAY), like the desktop end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cd e2e && exec npx vitest run --config ../bench/vitest.config.mts --reporter=verbose download_queue
