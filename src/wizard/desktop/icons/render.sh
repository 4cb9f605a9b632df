#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the application icon unquelm.svg into the PNG sizes of the hicolor theme. The PNGs are
# committed; run this again only when the artwork changes (needs the librsvg2-bin package).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "unquelm-$size.png" unquelm.svg
done
