#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$root/$dir" -G Ninja -DFARM_WERROR=ON "$@" >/dev/null
cmake --build "$root/$dir" --parallel "${FARM_JOBS:-$(nproc)}"
