#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C++ sources are formatted as .clang-format says.
#   scripts/check-format.sh         lists the files that differ and fails when there are any
#   scripts/check-format.sh --fix   formats those files in place
# Formatting differs between clang-format releases: the check holds for release 14 (Debian 12) and
# is skipped (exit 77) with any other.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
fix=false
[[ ${1:-} == --fix ]] && fix=true

version=$("$clang_format" --version | grep -o 'version [0-9]*' | cut -d' ' -f2)
if [[ $version != 14 ]]; then
    echo "clang-format $version is not release 14: formatting not checked" >&2
    exit 77
fi

mapfile -d '' files < <(find src tests bench fuzz \( -path tests/data -o -name 'corpus*' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

drifting=()
for file in "${files[@]}"; do
    "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1 || drifting+=("$file")
done

if ((${#drifting[@]})); then
    if $fix; then
        "$clang_format" -i "${drifting[@]}"
        exit 0
    fi
    printf 'not formatted (scripts/check-format.sh --fix): %s\n' "${drifting[@]}" >&2
    exit 1
fi
