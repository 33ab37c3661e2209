#!/usr/bin/env bash
# Prints the CPU and start latency of a tuned preview beside plain playback of the same loop, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
cd e2e && exec npx vitest run --config ../bench/vitest.config.mts --reporter=verbose preview_tuning --disable-console-intercept
