#!/usr/bin/env bash
# Installs what is missing, builds, runs every check and suite (C++ format,
# CTest, UI type check, lint and unit tests, end-to-end in Chromium and in the
# desktop window under Xvfb), and ends with one line: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/build.sh || { echo "0 passed, 1 failed"; exit 1; }
build_dir=$(realpath "${VANTIX_BUILD_DIR:-build}")
results=$build_dir/test-results
rm -rf "$results" && mkdir -p "$results"
passed=0
failed=0

count() { # count PASSED FAILED LABEL
  passed=$((passed + $1))
  failed=$((failed + $2))
  echo "== $3: $1 passed, $2 failed"
}

check() { # check LABEL COMMAND...: a check counts as one test
  local label=$1
  shift
  if "$@" >"$results/$label.log" 2>&1; then
    count 1 0 "$label"
  else
    cat "$results/$label.log"
    count 0 1 "$label"
  fi
}

vitest_counts() { # vitest_counts LABEL JSON: adds a vitest JSON report
  if [ -f "$2" ]; then
    read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTests||0) + (r.success||r.numFailedTests?0:1))' "$2")
    count "$p" "$f" "$1"
  else
    count 0 1 "$1 (no report)"
  fi
}

# C++ format
mapfile -t cpp_files < <(git ls-files '*.cpp' '*.h')
check clang-format clang-format --dry-run --Werror "${cpp_files[@]}"

# C++ unit and HTTP tests
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600 | tee "$results/ctest.log"
read -r ct_failed ct_total < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$results/ctest.log")
if [ -n "${ct_total:-}" ]; then count $((ct_total - ct_failed)) "$ct_failed" ctest; else count 0 1 "ctest (no summary)"; fi

# UI checks and unit tests
check ui-typecheck npm run --silent typecheck --workspace ui
check ui-lint npm run --silent lint --workspace ui
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$results/ui.json")
vitest_counts ui-unit "$results/ui.json"

# End-to-end: a display of our own when there is none, with a status area.
xvfb_pid=""
tray_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  trayer --edge top --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
  tray_pid=$!
fi
(cd e2e && VANTIX_BUILD_DIR="$build_dir" npx vitest run --reporter=default --reporter=json --outputFile="$results/e2e.json")
vitest_counts e2e "$results/e2e.json"
[ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
