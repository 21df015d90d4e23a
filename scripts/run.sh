#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the game; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build
exec "$root/build/game/farm" "$@"
