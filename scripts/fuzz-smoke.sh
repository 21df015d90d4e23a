#!/usr/bin/env bash
# Builds the fuzz target of the game-server answer reading with clang's libFuzzer (and ASan)
# and runs it briefly. Usage: scripts/fuzz-smoke.sh [SECONDS] (default 20).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
out="${FARM_FUZZ_DIR:-$root/build-fuzz}"
mkdir -p "$out/gen/protocol" "$out/corpus"

protoc -I"$root/protocol" --cpp_out="$out/gen/protocol" \
  "$root"/protocol/{enum,option,player_db_data,system,gs}.proto

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root" -I"$out/gen" $(pkg-config --cflags protobuf))
clang++ "${flags[@]}" -w -o "$out/game_server_answer_fuzz" \
  "$root/tests/fuzz/game_server_answer_fuzz.cpp" \
  "$root/backend/http/game_server_answer.cpp" \
  "$root/backend/http/base_response.cpp" \
  "$root/backend/api/error.cpp" \
  "$out"/gen/protocol/*.pb.cc \
  $(pkg-config --libs protobuf)

# A few seeds: a JSON error body, a non-JSON body and an empty upload answer.
printf '\x04{"code":10007,"msg":"old"}' > "$out/corpus/json"
printf '\x05<html>bad</html>' > "$out/corpus/html"
printf '\x00\x08\x05\x10\x05' > "$out/corpus/upload"

"$out/game_server_answer_fuzz" -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$out/corpus"
