#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Throughput of `unquelm-cli info --json -r` over a folder of small images, half of them carriers,
# next to `exiftool -fast2 -json -r` and `gm identify -ping` over the same folder (hyperfine). Prints
# files per second and the ratios, and the peak memory of unquelm-cli over the whole folder and over a
# tenth of it (flat in the number of files).
#
#   bench/info_throughput.sh UNQUELM_CLI [FILES=10000] [RUNS=3]
set -euo pipefail
cli=$(realpath "$1")
count=${2:-10000}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/bench_lib.sh
source "$here/bench_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# a few distinct small images in the formats a carrier uses
mkdir -p "$work/base" "$work/all" "$work/tenth"
formats=(png jpg gif bmp tif)
for i in $(seq 0 9); do
    fmt=${formats[$((i % ${#formats[@]}))]}
    gm convert -size "$((48 + i * 8))x$((32 + i * 4))" "plasma:fractal" "$work/base/b$i.$fmt"
done
# the copies; every second one gets a payload of two small hidden files
python3 - "$work/base" "$work/all" "$count" "$here/../scripts" <<'PY'
import os, sys
base, out, count, scripts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
sys.path.insert(0, scripts)
from make_sample_carrier import payload
images = sorted(os.listdir(base))
blobs = [open(os.path.join(base, n), "rb").read() for n in images]
for i in range(count):
    k = i % len(blobs)
    data = blobs[k]
    if i % 2 == 0:
        data += payload([("notes\\n%d.txt" % i, b"x" * (i % 300)), ("list.txt", b"hello")])
    sub = os.path.join(out, "d%02d" % (i % 50))
    os.makedirs(sub, exist_ok=True)
    name = "f%06d%s" % (i, os.path.splitext(images[k])[1])
    with open(os.path.join(sub, name), "wb") as f:
        f.write(data)
    if i < count // 10:
        with open(os.path.join(out, "..", "tenth", name), "wb") as f:
            f.write(data)
PY

hyperfine --warmup 1 --runs "$runs" --ignore-failure --export-json "$work/times.json" \
    -n unquelm-cli "$cli info --json -r $work/all > /dev/null" \
    -n exiftool "exiftool -fast2 -json -r $work/all > /dev/null" \
    -n gm-identify-ping "find $work/all -type f -print0 | xargs -0 gm identify -ping > /dev/null" >&2

peak_all=$(peak_kib "$cli" info --json -r "$work/all")
peak_tenth=$(peak_kib "$cli" info --json -r "$work/tenth")

python3 - "$work/times.json" "$count" "$peak_all" "$peak_tenth" <<'PY'
import json, sys
times, count = json.load(open(sys.argv[1]))["results"], int(sys.argv[2])
rate = {r["command"]: count / r["mean"] for r in times}
print("files: %d (half with payloads), %d CPU cores" % (count, __import__("os").cpu_count()))
for name, r in rate.items():
    print("%-18s %10.0f files/s" % (name, r))
ours = rate["unquelm-cli"]
print("unquelm-cli / exiftool -fast2: %.1fx" % (ours / rate["exiftool"]))
print("unquelm-cli / gm identify -ping: %.1fx" % (ours / rate["gm-identify-ping"]))
print("unquelm-cli peak memory: %s KiB over %d files, %s KiB over %d files" %
      (sys.argv[3], count, sys.argv[4], count // 10))
PY
