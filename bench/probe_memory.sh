#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory and time of the image probe (`unquelm-cli info`) next to `gm identify -ping`, on:
#   - a small PNG followed by 3 GiB of junk (a sparse file: no disk is used), without and with a payload
#   - a 60 MP PNG and a 60 MP JPEG made with gm
# and the wizard's preview of the same images (bench/preview_time, a box of the image page's size).
# Usage: bench/probe_memory.sh [path/to/unquelm-cli [path/to/preview_time]]
#        (defaults: build/ci/src/cli/unquelm-cli and build/ci/bench/preview_time; the preview rows are left
#        out when that program is not built)
# Needs gm (Debian graphicsmagick), python3 and GNU time (/usr/bin/time). The 60 MP images take about a
# minute and 500 MB of memory to make; they are made once per run in a temporary folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$repo/build/ci/src/cli/unquelm-cli}
preview=${2:-$repo/build/ci/bench/preview_time}
[[ -x $cli ]] || { echo "no unquelm-cli at $cli (build it first)" >&2; exit 2; }
for tool in gm python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

# shellcheck source=SCRIPTDIR/bench_lib.sh
source "$repo/bench/bench_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-probe-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# an unprotected payload of one small file, written by the sample-carrier script's own code
payload() {
    python3 - "$repo/scripts" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
from make_sample_carrier import payload
sys.stdout.buffer.write(payload([("hidden.txt", b"hidden text\n")]))
EOF
}

gm convert -size 40x30 gradient:red-blue "$work/small.png"
cp "$work/small.png" "$work/junk-3g.png"
truncate -s 3G "$work/junk-3g.png"
cp "$work/junk-3g.png" "$work/junk-3g-payload.png"
payload >>"$work/junk-3g-payload.png"
make_60mp_images "$work"

# "peak-KiB seconds exit-code" of one command
measure() {
    /usr/bin/time -o "$work/time.txt" -f "%M %e %x" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time.txt"
}

printf '%-22s %14s %9s %6s   %14s %9s\n' "input" "info peak MiB" "time s" "exit" "gm-ping MiB" "time s"
for name in junk-3g.png junk-3g-payload.png 60mp.png 60mp.jpg; do
    read -r ourKiB ourSec ourRc <<<"$(measure "$cli" info "$work/$name")"
    read -r gmKiB gmSec _ <<<"$(measure gm identify -ping "$work/$name")"
    awk -v n="$name" -v a="$ourKiB" -v b="$ourSec" -v c="$ourRc" -v d="$gmKiB" -v e="$gmSec" \
        'BEGIN { printf "%-22s %14.1f %9s %6s   %14.1f %9s\n", n, a / 1024, b, c, d / 1024, e }'
done

[[ -x $preview ]] || exit 0
echo
printf '%-22s %14s %9s %6s\n' "input" "preview MiB" "time s" "exit"
for name in 60mp.png 60mp.jpg; do
    read -r ourKiB ourSec ourRc <<<"$(QT_QPA_PLATFORM=offscreen measure "$preview" "$work/$name")"
    awk -v n="$name" -v a="$ourKiB" -v b="$ourSec" -v c="$ourRc" \
        'BEGIN { printf "%-22s %14.1f %9s %6s\n", n, a / 1024, b, c }'
done
