#!/usr/bin/env bash
# Installs the dependencies, builds, starts the stand-in servers on loopback and runs the game
# against them; arguments go to the game. The servers stop when the game ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build

data="${FARM_RUN_DIR:-$root/build/run}"
port="${FARM_PORT:-20001}"
mkdir -p "$data/servers" "$data/game"

ready="$data/servers.out"
"$root/build/standin/servers/farm-servers" --data "$data/servers" --port "$port" >"$ready" &
servers=$!
trap 'kill "$servers" 2>/dev/null; wait "$servers" 2>/dev/null' EXIT
for _ in $(seq 100); do
  grep -qx ready "$ready" && break
  kill -0 "$servers" 2>/dev/null || { echo "farm-servers did not start" >&2; exit 1; }
  sleep 0.1
done

"$root/build/game/farm" --data "$data/game" --servers "http://127.0.0.1:$port/" \
  --ca "$data/servers/ca.pem" "$@"
