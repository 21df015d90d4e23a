#!/usr/bin/env bash
# Builds the fuzz target of the script update's version list and manifest with clang (libFuzzer,
# AddressSanitizer) in its own build folder and runs it briefly from a few seed inputs.
#   fuzz-update.sh [SECONDS]   (default 20; FARM_JOBS sets the build's job count)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-fuzz"
seconds=${1:-20}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFARM_FUZZ=ON -DFARM_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target update_fuzz --parallel "${FARM_JOBS:-4}"

corpus="$dir/update-corpus"
mkdir -p "$corpus"
printf '7,1.0,0,false\n8,1.2,1700000000,false\n9,9.0,0,TRUE\n' >"$corpus/version-list"
printf '\n 3 , 0 , -1 , False ,extra\n\n' >"$corpus/version-list-spaces"
# An UpdateInfos naming "a.lua.out" and "sub/b.lua.out".
printf '\x0a\x2d\x0a\x09a.lua.out\x12\x20900150983cd24fb0d6963f7d28e17f72' >"$corpus/manifest"
printf '\x0a\x31\x0a\x0dsub/b.lua.out\x12\x20900150983cd24fb0d6963f7d28e17f72' >>"$corpus/manifest"
"$dir/tests/fuzz/update_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
