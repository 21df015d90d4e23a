#!/usr/bin/env bash
# Installs the dependencies, checks the formatting, runs the fuzz targets briefly, then builds
# and runs every test twice: a normal build, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/check-format.sh
mkdir -p build-fuzz
scripts/fuzz-smoke.sh 15 >build-fuzz/smoke.log 2>&1 || { tail -n 40 build-fuzz/smoke.log; exit 1; }

run_suite() {
  local dir=$1
  shift
  scripts/build.sh "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "${FARM_JOBS:-$(nproc)}" --timeout 300
}

run_suite build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DFARM_SANITIZE=ON -DFARM_BUILD_BENCH=OFF
