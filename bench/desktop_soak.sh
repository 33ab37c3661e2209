#!/usr/bin/env bash
# Prints the desktop window's memory curve over scripted use (see desktop_soak.ts).
# Needs the build (scripts/build.sh) and an X display (DISPLAY), like the desktop end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cd e2e && exec npx vitest run --config ../bench/vitest.config.mts --reporter=verbose desktop_soak
