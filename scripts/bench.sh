#!/usr/bin/env bash
# Runs every benchmark and prints one table of their figures and ratios.
#   scripts/bench.sh           full size (measure on a quiet machine)
#   scripts/bench.sh --small   a quick run at a small size, so a broken benchmark fails
# A benchmark is one line of the list below: a name and the command that runs it; it
# prints "<subject> median <ms> ms", "<reference> median <ms> ms" and "ratio <r>" lines.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${VANTIX_BUILD_DIR:-build}
[ "${1:-}" = --small ] && export VANTIX_BENCH_SMALL=1

benchmarks=(
  "download_file vs curl -o|$build_dir/bin/bench_download_vs_curl"
  "write_wav_tags vs copy|$build_dir/bin/bench_wav_tags_vs_copy"
  "reencodeAsWav in Chromium vs sox|node bench/reencode_vs_sox.mjs"
  "sample processing vs ffmpeg decode|$build_dir/bin/bench_processing_vs_ffmpeg"
  "library scan vs cat, and search p95|$build_dir/bin/bench_library_scan_vs_cat"
  "catalogue search p95 vs one tag (100,000 samples; small: 2,000)|$build_dir/bin/bench_search_latency ${VANTIX_BENCH_SMALL:+2000}"
  "service under 200 clients for 30 s vs one client (small: 10 for 3 s)|$build_dir/bin/bench_service_load ${VANTIX_BENCH_SMALL:+10 3}"
  "sample rows vs a plain HTML list|node bench/catalogue_rows.mjs"
  "tuned preview vs plain playback: CPU and start|bash bench/preview_tuning.sh"
)
# Full size only: needs an X display and takes minutes.
[ -z "${VANTIX_BENCH_SMALL:-}" ] && benchmarks+=(
  "120-sample pack through the queue vs curl|bash bench/download_queue.sh"
  "desktop start and memory vs Chromium --app|node bench/desktop_startup.mjs 5"
  "an hour of desktop use: memory growth|bash bench/desktop_soak.sh"
)

failed=0
table=""
for entry in "${benchmarks[@]}"; do
  name=${entry%%|*}
  command=${entry#*|}
  if ! output=$(bash -c "$command" 2>&1); then
    echo "$output"
    echo "benchmark failed: $name"
    failed=1
    continue
  fi
  figures=$(echo "$output" | grep -E 'median|^ratio| ms$' | sed 's/^/  /')
  if [ -z "$figures" ]; then
    echo "$output"
    echo "benchmark printed no figures: $name"
    failed=1
    continue
  fi
  table+="$name"$'\n'"$figures"$'\n'
done
echo "load: $(uptime)"
printf '%s' "$table"
exit "$failed"
