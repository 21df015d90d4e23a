#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in their own build folder and runs
# each briefly from a few seed inputs.
#   fuzz-smoke.sh [SECONDS]   seconds per target (default 20; FARM_JOBS sets the job count)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-fuzz"
seconds=${1:-20}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFARM_FUZZ=ON -DFARM_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target update_fuzz game_server_answer_fuzz \
  --parallel "${FARM_JOBS:-$(nproc)}"

run() {
  local target=$1 corpus="$dir/$1-corpus"
  shift
  mkdir -p "$corpus"
  "$@" "$corpus"
  "$dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$corpus"
}

update_seeds() {
  printf '7,1.0,0,false\n8,1.2,1700000000,false\n9,9.0,0,TRUE\n' >"$1/version-list"
  printf '\n 3 , 0 , -1 , False ,extra\n\n' >"$1/version-list-spaces"
  # An UpdateInfos naming "a.lua.out" and "sub/b.lua.out".
  printf '\x0a\x2d\x0a\x09a.lua.out\x12\x20900150983cd24fb0d6963f7d28e17f72' >"$1/manifest"
  printf '\x0a\x31\x0a\x0dsub/b.lua.out\x12\x20900150983cd24fb0d6963f7d28e17f72' >>"$1/manifest"
}

answer_seeds() {
  # A JSON error body, a non-JSON body and an empty upload answer.
  printf '\x04{"code":10007,"msg":"old"}' >"$1/json"
  printf '\x05<html>bad</html>' >"$1/html"
  printf '\x00\x08\x05\x10\x05' >"$1/upload"
}

run update_fuzz update_seeds
run game_server_answer_fuzz answer_seeds
