#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/scan-parallel.sh over a folder of carriers, plain images, other files and awkward names:
# every file appears exactly once in the JSON Lines, and carriers are found.
set -euo pipefail
script="$1" cli="$2" data="$3"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/a/b" "$dir/c"
for i in $(seq 1 150); do cp "$data/image.png" "$dir/a/p$i.png"; done
for i in $(seq 1 50); do cp "$data/sample-carrier.png" "$dir/a/b/carrier $i.png"; done
printf 'text\n' > "$dir/c/notes.txt"
cp "$data/image.gif" "$dir/c/new
line.gif"
cp "$data/image.bmp" "$dir/c/caf$(printf '\351').bmp"

"$script" -c "$cli" "$dir" > "$dir/../report-$$.jsonl" || test $? -eq 4
report="$dir/../report-$$.jsonl"
trap 'rm -rf "$dir" "$report"' EXIT

expected=$(find "$dir" -type f -printf x | wc -c)
lines=$(wc -l < "$report")
[ "$lines" -eq "$expected" ] || { echo "expected $expected lines, got $lines"; exit 1; }
# one line per file: the paths (JSON-escaped) are all different
unique=$(grep -o '"path": "[^"]*\(\\"[^"]*\)*"' "$report" | sort -u | wc -l)
[ "$unique" -eq "$expected" ] || { echo "expected $expected different paths, got $unique"; exit 1; }
carriers=$(grep -c '"has_payload": true' "$report")
[ "$carriers" -eq 50 ] || { echo "expected 50 carriers, got $carriers"; exit 1; }
grep -q '"path": "[^"]*new\\nline.gif", "status": "ok"' "$report" || { echo "name with a line end missing"; exit 1; }
grep -q '"path_hex": ' "$report" || { echo "non-UTF-8 name without path_hex"; exit 1; }
echo "ok: $expected files, each once"
