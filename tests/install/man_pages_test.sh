#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders each man page as man(1) does at 80 columns and fails on any warning of groff or man, or a
# page without its NAME section.
set -euo pipefail
[ $# -gt 0 ] || { echo "no man pages given" >&2; exit 1; }
status=0
for page in "$@"; do
    warnings=$(MANWIDTH=80 MAN_KEEP_FORMATTING=0 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: warnings:" >&2
        echo "$warnings" >&2
        status=1
    fi
    if ! MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q '^NAME'; then
        echo "$page: no NAME section in the rendered page" >&2
        status=1
    fi
done
exit $status
