#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Examines every file below the given folders with `unquelm-cli info --json` under GNU parallel: the
# file names go NUL-separated to parallel, which hands them in batches (-X) to as many unquelm-cli
# processes as there are cores, or to other machines with --sshlogin. Each file is examined once; the
# JSON Lines come out one per file, whole lines, grouped per batch.
#
#   scripts/scan-parallel.sh [-c UNQUELM_CLI] FOLDER...   > report.jsonl
#
# GNU parallel takes further options from $PARALLEL; across machines (unquelm-cli installed on each,
# the folders shared at the same paths):
#   PARALLEL='--sshlogin 8/host1,8/host2,:' scripts/scan-parallel.sh /data/images > report.jsonl
set -uo pipefail

cli="unquelm-cli"
if [ "${1:-}" = "-c" ]; then
    cli="$2"
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [-c UNQUELM_CLI] FOLDER..." >&2
    exit 2
fi

# each unquelm-cli examines its batch on one thread: parallel spreads the batches over the cores
find "$@" -type f -print0 |
    parallel -0 -X --will-cite "$cli" info --json -j 1 --
status=$?
# parallel exits with the number of failed jobs; 4 from unquelm-cli only means a file was no image
exit $(( status == 0 ? 0 : 4 ))
