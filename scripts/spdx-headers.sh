#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in an SPDX line near its top.
#   scripts/spdx-headers.sh          lists the files without one and fails when there are any
#   scripts/spdx-headers.sh --add    adds the line to those files (after a #! line)
set -euo pipefail
cd "$(dirname "$0")/.."

tag="SPDX-License-Identifier: MIT"
add=false
[[ ${1:-} == --add ]] && add=true

# the project's own sources, scripts and build files; test data and fuzz corpora are not code
mapfile -d '' files < <(find src tests fuzz bench scripts cmake packaging .ci CMakeLists.txt \
    \( -path tests/data -o -path 'fuzz/corpus*' -o -path '*/corpus' -o -name build \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' \
    -o -name 'CMakeLists.txt' -o -path .ci/run \) -print0 2>/dev/null | sort -z)

missing=()
for file in "${files[@]}"; do
    head -n 3 "$file" | grep -q "$tag" || missing+=("$file")
done

if ! $add; then
    if ((${#missing[@]})); then
        printf 'without an SPDX line: %s\n' "${missing[@]}" >&2
        exit 1
    fi
    exit 0
fi

for file in "${missing[@]}"; do
    case $file in
    *.cpp | *.h | *.h.in) line="// $tag" ;;
    *) line="# $tag" ;;
    esac
    if head -n 1 "$file" | grep -q '^#!'; then
        sed -i "1a $line" "$file"
    else
        sed -i "1i $line" "$file"
    fi
done
printf 'added to %d files\n' "${#missing[@]}"
