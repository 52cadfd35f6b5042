#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time
# from a corpus seeded with well-formed input: frames, version lists, bundles and "pb"
# schemas and messages. A crash leaves its input as <target>-crash-* in the build folder
# and fails the script.
# Environment: FUZZ_SECONDS per target (default 30); FUZZ_BUILD_DIR (default build/fuzz);
# FUZZ_TARGETS to run only some (default all four).
set -euo pipefail

cd "$(dirname "$0")/.."
if ! command -v clang++-14 >/dev/null || ! command -v ninja >/dev/null; then
  bash scripts/bootstrap.sh
fi
dir="${FUZZ_BUILD_DIR:-build/fuzz}"
seconds="${FUZZ_SECONDS:-30}"
targets="${FUZZ_TARGETS:-fuzz_frames fuzz_version_list fuzz_bundle fuzz_pb}"

cmake --preset fuzz -B "$dir" >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j8 --target $targets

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
    # The stream read as a gzip payload on its own: a deflated member and a stored one.
    "members": b"\x01" + gzip.compress(b"abc" * 300 + bytes(range(256)), compresslevel=9, mtime=0)
    + gzip.compress(b"", compresslevel=0, mtime=0),
}
for name, data in seeds.items():
    with open(f"{sys.argv[1]}/seed-{name}", "wb") as f:
        f.write(data)
PY


# A version list's text: lines of every shape the parser meets.
mkdir -p "$dir/corpus/fuzz_version_list"
python3 - "$dir/corpus/fuzz_version_list" <<'PY'
import gzip, sys
md5 = "0123456789abcdef0123456789abcdef"
seeds = {
    "list": f"bundle/Android|{md5}|1834|0\nbundle/assembly/ScriptsHot|{md5}|16384|1\n".encode(),
    "odd": f"\na|{md5}| 7 |true\r\n\nb|{md5}|-1|1|extra".encode(),
    "bad": b"||1|\n",
}
for name, text in seeds.items():
    open(f"{sys.argv[1]}/seed-{name}", "wb").write(text)
open(f"{sys.argv[1]}/seed-gzip", "wb").write(gzip.compress(seeds["list"], mtime=0))
PY

# Bundles: the header and an entry of every kind, deflated and stored.
mkdir -p "$dir/corpus/fuzz_bundle"
python3 - "$dir/corpus/fuzz_bundle" <<'PY'
import struct, sys, zipfile, zlib

def png():
    raw = b"\x00\xff\x00\x00\xff"
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def wav():
    data = b"\x00\x00" * 8
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 16000, 2, 16)
    return b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt + \
        b"data" + struct.pack("<I", len(data)) + data

entries = {
    "text/hello": b"hello",
    "texture/img": png(),
    "sprite/img": png(),
    "atlas/a": b'{"sprites": [{"name": "s", "texture": "img", "rect": [0, 0, 1, 1]}]}',
    "font/f": b"\x00\x01\x00\x00",
    "clip/c": wav(),
    "material/m": b'{"shader": "Standard", "renderQueue": 2000, "colors": {"_Color": [1, 1, 1, 1]}}',
    "data/d": b'{"class": "Unknown", "fields": {}}',
    "rendertexture/r": b'{"width": 4, "height": 4}',
    "skeleton/k": b'{"bones": [], "animations": {}}',
    "template/t.template": b'{"root": {"name": "t", "components": [], "children": [{"name": "c"}]}}',
    "scene/s": b'{"roots": [{"name": "a", "children": []}]}',
    "manifest/manifest": b'{"bundles": {"a": ["b"], "b": []}}',
}
for method, name in ((zipfile.ZIP_DEFLATED, "deflated"), (zipfile.ZIP_STORED, "stored")):
    path = f"{sys.argv[1]}/seed-{name}"
    with zipfile.ZipFile(path, "w", method) as z:
        z.writestr("bundle.json", b'{"format": 1, "name": "seed"}')
        for entry, data in entries.items():
            z.writestr(entry, data)
PY

# "pb": byte 0 even loads the rest as a schema first; the descriptor sets and a few messages.
mkdir -p "$dir/corpus/fuzz_pb"
for pb in "$dir"/proto/*.pb; do
  [ -f "$pb" ] || continue
  { printf '\000'; cat "$pb"; } >"$dir/corpus/fuzz_pb/seed-$(basename "$pb")"
done
printf '\001\010\226\001\022\003abc\032\002\010\001' >"$dir/corpus/fuzz_pb/seed-message"
printf '\001\012\005\010\001\020\002\365\001\000\000\200\077' >"$dir/corpus/fuzz_pb/seed-nested"

status=0
for target in $targets; do
  echo "fuzz: $target for ${seconds}s"
  if ! "$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$dir/$target-" "$dir/corpus/$target" 2>"$dir/$target.log"; then
    echo "fuzz: $target found a failure; see $dir/$target.log and $dir/$target-*" >&2
    tail -40 "$dir/$target.log" >&2
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$target.log" | tail -1)
  echo "fuzz: $target: ${runs:-?} runs in ${seconds}s"
done
exit $status
