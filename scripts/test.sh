#!/usr/bin/env bash
# Installs what is missing, builds, runs the checks and suites, and ends with one
# line: "N passed, N failed".
#   scripts/test.sh            every suite, as CI does
#   scripts/test.sh cpp        C++ format check and CTest
#   scripts/test.sh ui         UI type check, lint and unit tests
#   scripts/test.sh web        end-to-end tests in Chromium
#   scripts/test.sh desktop    end-to-end tests of the desktop window (under Xvfb when there is no display)
set -uo pipefail
cd "$(dirname "$0")/.."
suite=${1:-all}
case "$suite" in
  all | cpp | ui | web | desktop) ;;
  *)
    echo "usage: scripts/test.sh [cpp|ui|web|desktop]" >&2
    exit 2
    ;;
esac
wants() { [ "$suite" = all ] || [ "$suite" = "$1" ]; }

if [ "$suite" = ui ]; then
  bash scripts/bootstrap.sh || { echo "0 passed, 1 failed"; exit 1; }
else
  bash scripts/build.sh || { echo "0 passed, 1 failed"; exit 1; }
fi
build_dir=$(realpath -m "${VANTIX_BUILD_DIR:-build}")
results=$build_dir/test-results
rm -rf "$results" && mkdir -p "$results"
passed=0
failed=0
durations=()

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

timed() { # timed LABEL FUNCTION: runs it and remembers how long it took
  local started=$SECONDS
  "$2"
  durations+=("$1: $((SECONDS - started)) s")
}

cpp_suite() {
  mapfile -t cpp_files < <(git ls-files '*.cpp' '*.h')
  check clang-format clang-format --dry-run --Werror "${cpp_files[@]}"
  check benchmarks-small env VANTIX_BUILD_DIR="$build_dir" bash scripts/bench.sh --small
  ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600 | tee "$results/ctest.log"
  read -r ct_failed ct_total < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$results/ctest.log")
  if [ -n "${ct_total:-}" ]; then count $((ct_total - ct_failed)) "$ct_failed" ctest; else count 0 1 "ctest (no summary)"; fi
}

ui_suite() {
  check ui-typecheck npm run --silent typecheck --workspace ui
  check ui-lint npm run --silent lint --workspace ui
  (cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$results/ui.json")
  vitest_counts ui-unit "$results/ui.json"
}

# The end-to-end files that start the desktop app are the desktop suite; the rest run in Chromium.
e2e_files() { # e2e_files web|desktop
  local file
  for file in e2e/tests/*.test.ts; do
    if grep -qE "support/desktop(_session)?'" "$file"; then
      [ "$1" = desktop ] && echo "tests/${file#e2e/tests/}"
    else
      [ "$1" = web ] && echo "tests/${file#e2e/tests/}"
    fi
  done
}

e2e_suite() { # e2e_suite web|desktop
  local files runner=()
  mapfile -t files < <(e2e_files "$1")
  [ "$1" = desktop ] && runner=(bash "$PWD/scripts/with_display.sh")
  (cd e2e && VANTIX_BUILD_DIR="$build_dir" "${runner[@]}" npx vitest run --reporter=default --reporter=json \
    --outputFile="$results/e2e-$1.json" "${files[@]}")
  vitest_counts "e2e-$1" "$results/e2e-$1.json"
}
e2e_typecheck() { check e2e-typecheck npm run --silent typecheck --workspace e2e; }
web_suite() { e2e_suite web; }
desktop_suite() { e2e_suite desktop; }

wants cpp && timed cpp cpp_suite
wants ui && timed ui ui_suite
{ wants web || wants desktop; } && timed e2e-typecheck e2e_typecheck
wants web && timed web web_suite
wants desktop && timed desktop desktop_suite

printf '%s\n' "${durations[@]/#/== duration }"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
