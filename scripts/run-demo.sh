#!/usr/bin/env bash
# The main job: the client on the packed demo, against kelm-devserver on loopback.
# The server echoes game messages and serves an update of the demo (version 1.0.1, built
# from examples/demo with examples/demo/update laid over it, with version 2 of the hot
# unit). The first run shows the boot, the update road, the restart into "Game_0" on the
# hot unit already loaded, and the game-server echo; a second run (a new process) shows
# the downloaded hot unit taking effect. On every boot the world-map board spawns, recycles
# and reuses pooled objects, and an injected tap selects its building.
# Expects the default build (kelm-client, kelm-devserver, kelm-pack, demo_app) to be done.
set -euo pipefail

cd "$(dirname "$0")/.."
build=build/default
work=build/demo-run
rm -rf "$work"
mkdir -p "$work/data"

# The newer content: the demo project with the update folder over it, packed, then the
# files that differ from the shipped app laid out for the server.
cp -r examples/demo "$work/project-1.0.1"
cp -r examples/demo/update/. "$work/project-1.0.1/"
"$build/kelm-pack" build "$work/project-1.0.1" "$work/app-1.0.1" \
  --assembly "ScriptsHot=$build/libdemo_scripts_hot_v2.so" --aot-metadata --signing-key "$build/demo/update_key" >/dev/null
# Signed with the key the shipped app carries the public half of (made by the build).
"$build/kelm-pack" update "$build/demo/app" "$work/app-1.0.1" "$work/served" --signing-key "$build/demo/update_key"

"$build/kelm-devserver" --socket-mode echo --http-root "$work/served" --seconds 120 >"$work/server.out" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^http ' "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
socket_addr=$(sed -n 's/^socket \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$work/server.out")
http_addr=$(sed -n 's/^http \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$work/server.out")
if [ -z "$socket_addr" ] || [ -z "$http_addr" ]; then
  echo "run-demo: kelm-devserver did not start:" >&2
  cat "$work/server.out" >&2
  exit 1
fi
printf '%s' "$socket_addr" >"$work/data/server.txt"
printf 'http://%s' "$http_addr" >"$work/data/update_url.txt"
# Taps on the demo board's building (where it stands on the 1080x1920 screen with the board
# camera at home), every 1.5 s; board.txt tells the demo to wait for one click each boot.
printf 'wait for a tap\n' >"$work/data/board.txt"
for t in $(seq 1 1.5 58); do echo "$t tap 935 1283"; done >"$work/board_taps.txt"

echo "run-demo: first run"
"$build/kelm-client" --app "$build/demo/app" --data "$work/data" --seconds 60 --input "$work/board_taps.txt"
echo "run-demo: second run, a new process on the updated content"
"$build/kelm-client" --app "$build/demo/app" --data "$work/data" --seconds 60 --input "$work/board_taps.txt"
