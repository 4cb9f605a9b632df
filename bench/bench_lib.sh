# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Helpers shared by the bench scripts (sourced, not run).

# make_60mp_images DIR: DIR/60mp.png and DIR/60mp.jpg, 9500 x 6316 pixels (60 MP), made with gm. Takes
# about a minute and 500 MB of memory.
make_60mp_images() {
    gm convert -size 9500x6316 plasma:fractal "$1/60mp.png"
    gm convert "$1/60mp.png" -quality 90 "$1/60mp.jpg"
}

# peak_kib COMMAND...: the command's peak resident memory in KiB (GNU time); its output is dropped.
peak_kib() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
