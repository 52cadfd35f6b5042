#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time
# from a corpus seeded with well-formed frames. A crash leaves its input as crash-* in
# the build folder and fails the script.
# Environment: FUZZ_SECONDS per target (default 30); FUZZ_BUILD_DIR (default build/fuzz).
set -euo pipefail

cd "$(dirname "$0")/.."
if ! command -v clang++-14 >/dev/null || ! command -v ninja >/dev/null; then
  bash scripts/bootstrap.sh
fi
dir="${FUZZ_BUILD_DIR:-build/fuzz}"
seconds="${FUZZ_SECONDS:-30}"

cmake --preset fuzz -B "$dir" >/dev/null
cmake --build "$dir" --target fuzz_frames

corpus="$dir/corpus/fuzz_frames"
mkdir -p "$corpus"
# Byte 0 picks the block size; the rest is a received stream.
python3 - "$corpus" <<'PY'
import gzip, struct, sys

def named(req, name, body):
    rest = struct.pack(">iH", req, len(name)) + name + body
    return struct.pack(">i", len(rest)) + rest

def frame(packet, subs, flag):
    payload = struct.pack(">i", packet) + b"".join(named(*s) for s in subs)
    if flag == 1:
        payload = gzip.compress(payload, mtime=0)
    return struct.pack(">iB", len(payload) + 1, flag) + payload

two = [(1, b"a.one", b"\x01\x02"), (2, b"b.two", b"")]
seeds = {
    "plain": b"\x07" + frame(7, two, 0),
    "gzip": b"\x03" + frame(9, two, 1),
    "packet-only": b"\x00" + frame(1, [], 0),
    "stream": b"\x02" + frame(1, two, 0) + frame(2, two, 1) + frame(3, [], 0)[:3],
    "client": b"\x05" + named(3, b"login", b"0123456789")[4:],
}
for name, data in seeds.items():
    with open(f"{sys.argv[1]}/seed-{name}", "wb") as f:
        f.write(data)
PY

"$dir/fuzz_frames" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$dir/" "$corpus"
