#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed and memory of `unquelm-cli scan`: carving a raw stream (every byte, on every core) next to
# reading it with `cat EVIDENCE > /dev/null`, warm page cache, as one file (searched in place) and as
# split raw segments of 512 MiB (read in order while the other cores search); and the file walk of an NTFS image of
# many files (--no-carve) next to The Sleuth Kit's own `fls -r -p`. Medians of the runs, and the peak
# memory of each (GNU time). Prints a Markdown table with the goals.
#
#   bench/scan_bench.sh [BUILD_DIR]      (default: build/ci; needs unquelm-cli built there)
# Environment:
#   BENCH_CARVE_MIB=2048   size of the carved stream (random bytes with a few carriers in it)
#   BENCH_FILES=20000      files in the NTFS image (made with mkntfs and ntfscp: about 3 ms a file)
#   BENCH_RUNS=5           runs of each row (the median is taken)
#   TMPDIR                 where the images are made (removed on exit)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build/ci}")
cli=$build/src/cli/unquelm-cli
carve_mib=${BENCH_CARVE_MIB:-2048}
files=${BENCH_FILES:-20000}
runs=${BENCH_RUNS:-5}

[[ -x $cli ]] || { echo "$cli is missing: build it with the ci preset first" >&2; exit 2; }
for tool in /usr/bin/time mkntfs ntfscp fls awk dd split; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-scan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
carrier=$repo/tests/data/sample-carrier.png

# median_run COMMAND...: "SECONDS PEAK_KIB" of the median run by wall time; output dropped
median_run() {
    local i
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1
    done | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { print }'
}

echo "making a ${carve_mib} MiB stream..." >&2
stream=$work/stream.raw
head -c "$((carve_mib << 20))" /dev/urandom >"$stream"
for offset_mib in 1 $((carve_mib / 3)) $((carve_mib / 2)) $((carve_mib - 1)); do
    dd if="$carrier" of="$stream" bs=1M seek="$offset_mib" conv=notrunc status=none
done
cat "$stream" >/dev/null
read -r cat_s cat_kib < <(median_run cat "$stream")
read -r carve_s carve_kib < <(median_run "$cli" scan --carve --json "$stream")
found=$("$cli" scan --carve --json "$stream" | wc -l)
split -b 512M -d -a 3 --numeric-suffixes=1 "$stream" "$work/split."
cat "$work"/split.* >/dev/null
read -r split_cat_s _ < <(median_run sh -c 'cat "$@"' sh "$work"/split.*)
read -r split_s split_kib < <(median_run "$cli" scan --carve --json "$work/split.001")
split_found=$("$cli" scan --carve --json "$work/split.001" | wc -l)
rm -f "$stream"

echo "making an NTFS image of $files files..." >&2
ntfs=$work/files.ntfs
truncate -s "$((files / 40 + 64))M" "$ntfs"
mkntfs -q -F -f "$ntfs" >/dev/null 2>&1
head -c 3000 /dev/urandom >"$work/plain.bin"
for ((i = 1; i <= files; i++)); do
    if ((i % 5000 == 0)); then
        ntfscp -q "$ntfs" "$carrier" "/carrier$i.png"
    else
        ntfscp -q "$ntfs" "$work/plain.bin" "/file$i.bin"
    fi
done
cat "$ntfs" >/dev/null
read -r fls_s fls_kib < <(median_run fls -r -p "$ntfs")
read -r walk_s walk_kib < <(median_run "$cli" scan --no-carve --json "$ntfs")
read -r full_s full_kib < <(median_run "$cli" scan --json "$ntfs")
walked=$("$cli" scan --no-carve --json "$ntfs" | wc -l)

load=$(cut -d' ' -f1 /proc/loadavg)
awk -v mib="$carve_mib" -v cat_s="$cat_s" -v cat_kib="$cat_kib" -v carve_s="$carve_s" -v carve_kib="$carve_kib" \
    -v found="$found" -v split_s="$split_s" -v split_kib="$split_kib" -v split_cat_s="$split_cat_s" \
    -v split_found="$split_found" -v files="$files" -v fls_s="$fls_s" -v fls_kib="$fls_kib" -v walk_s="$walk_s" \
    -v walk_kib="$walk_kib" -v full_s="$full_s" -v full_kib="$full_kib" -v walked="$walked" -v load="$load" \
    -v cores="$(nproc)" 'BEGIN {
    rate = mib / carve_s; cat_rate = mib / cat_s
    printf "%d cores, 1-minute load %s, medians of the runs\n\n", cores, load
    print "| work | scan | peer | ratio | goal | met? |"
    print "|---|---|---|---|---|---|"
    printf "| carve %d MiB raw, every byte (`--carve`, %d found) | %.2f s (%.0f MiB/s), %.0f MiB | `cat` %.2f s (%.0f MiB/s), %.0f MiB | %.2f x the read rate | >= 0.8 x, <= 128 MiB | %s |\n",
        mib, found, carve_s, rate, carve_kib / 1024, cat_s, cat_rate, cat_kib / 1024, rate / cat_rate,
        (rate >= 0.8 * cat_rate && carve_kib <= 131072) ? "yes" : "**no**"
    split_rate = mib / split_s; split_cat_rate = mib / split_cat_s
    printf "| carve the same as split raw, 512 MiB segments (%d found) | %.2f s (%.0f MiB/s), %.0f MiB | `cat` of the segments %.2f s (%.0f MiB/s) | %.2f x the read rate | >= 0.8 x, <= 128 MiB | %s |\n",
        split_found, split_s, split_rate, split_kib / 1024, split_cat_s, split_cat_rate, split_rate / split_cat_rate,
        (split_rate >= 0.8 * split_cat_rate && split_kib <= 131072) ? "yes" : "**no**"
    printf "| walk NTFS, %d files (`--no-carve`, %d found) | %.2f s, %.0f MiB | `fls -r -p` %.2f s, %.0f MiB | %.2f x | <= 1.5 x, <= 128 MiB | %s |\n",
        files, walked, walk_s, walk_kib / 1024, fls_s, fls_kib / 1024, walk_s / fls_s,
        (walk_s <= 1.5 * fls_s && walk_kib <= 131072) ? "yes" : "**no**"
    printf "| walk and carve the free clusters, same image | %.2f s, %.0f MiB | `fls -r -p` %.2f s | %.2f x | <= 128 MiB | %s |\n",
        full_s, full_kib / 1024, fls_s, full_s / fls_s, full_kib <= 131072 ? "yes" : "**no**"
}'
