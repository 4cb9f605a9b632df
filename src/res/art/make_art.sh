#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the program's icons, side picture and tool bar strip with GraphicsMagick. The PNGs are
# committed; run this again only to change the artwork (needs the graphicsmagick package).
set -euo pipefail
cd "$(dirname "$0")"

BOLD=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)
# Strips the time stamps GraphicsMagick writes, so that a rerun gives the same bytes.
out() {
    local file="${@: -1}"
    gm convert "${@:1:$#-1}" +set date:create +set date:modify -strip "png:$file.tmp"
    mv "$file.tmp" "$file"
}

# 128: the application icon, a landscape picture with a file rising out of it (32x32)
out -size 32x32 xc:none \
    -fill '#3a6ea5' -stroke '#1c3a5e' -draw 'roundrectangle 1,7 30,30 3,3' \
    -fill '#9fd3ff' -stroke none -draw 'rectangle 4,10 27,27' \
    -fill '#ffd23f' -draw 'circle 22,14 22,17' \
    -fill '#3c9a3c' -draw 'polygon 4,27 11,17 17,24 21,20 27,27' \
    -fill white -stroke '#444444' -draw 'polygon 8,1 17,1 20,4 20,15 8,15' \
    -fill '#d0d0d0' -stroke '#444444' -draw 'polygon 17,1 17,4 20,4' \
    -stroke '#3a6ea5' -draw 'line 10,7 18,7' -draw 'line 10,9 18,9' -draw 'line 10,11 16,11' \
    icon128.png

# 136 Back and 137 Next: a green disc with an arrow (32x32)
arrow_icon() { # $1 polygon of the arrow, $2 file
    out -size 32x32 xc:none \
        -fill '#2e8b3a' -stroke '#1b5e24' -draw 'circle 16,16 16,2' \
        -fill '#5fc46b' -stroke none -draw 'circle 16,13 16,4' \
        -fill white -stroke '#1b5e24' -draw "polygon $1" "$2"
}
arrow_icon '7,16 15,8 15,12 25,12 25,20 15,20 15,24' icon136.png
arrow_icon '25,16 17,8 17,12 7,12 7,20 17,20 17,24' icon137.png

# 138 Close: a red disc with a white cross (32x32)
out -size 32x32 xc:none \
    -fill '#c62828' -stroke '#7f1414' -draw 'circle 16,16 16,2' \
    -fill '#e35d5d' -stroke none -draw 'circle 16,12 16,5' \
    -stroke white -strokewidth 4 -draw 'line 10,10 22,22' -draw 'line 22,10 10,22' \
    icon138.png

# 141 Help: a blue disc with a question mark (16x16)
out -size 16x16 xc:none \
    -fill '#1e64c8' -stroke '#0d3a7a' -draw 'circle 8,8 8,1' \
    -fill white -stroke none ${BOLD:+-font "$BOLD"} -pointsize 12 -draw 'text 4,13 "?"' \
    icon141.png

# 140 Open and Browse: a yellow folder (16x16)
out -size 16x16 xc:none \
    -fill '#e0a800' -stroke '#7a5a00' -draw 'polygon 1,3 6,3 7,5 14,5 14,14 1,14' \
    -fill '#ffd54a' -draw 'polygon 1,14 3,7 15,7 14,14' \
    icon140.png

# 133 Remove, 134 Del All, 135 Add: a sheet with a sign (16x16)
sheet() { # $1 extra drawing, $2 file
    out -size 16x16 xc:none \
        -fill white -stroke '#555555' -draw 'polygon 2,1 9,1 12,4 12,14 2,14' \
        -stroke '#9ab' -draw 'line 4,5 9,5' -draw 'line 4,7 10,7' -draw 'line 4,9 10,9' \
        "${@:1:$#-1}" "${@: -1}"
}
sheet -stroke '#b71c1c' -strokewidth 3 -draw 'line 7,12 14,12' icon133.png
sheet -stroke '#b71c1c' -strokewidth 2 -draw 'line 7,8 14,15' -draw 'line 14,8 7,15' icon134.png
sheet -stroke '#2e7d32' -strokewidth 2 -draw 'line 7,12 15,12' -draw 'line 11,8 11,15' icon135.png

# 277: the tool bar strip, four 16x16 images for commands 239, 271, 240, 272
out -size 64x16 xc:'#c0c0c0' -transparent '#c0c0c0' \
    -fill white -stroke '#555555' -draw 'polygon 3,1 10,1 13,4 13,14 3,14' \
    -fill '#1e64c8' -stroke '#0d3a7a' -draw 'circle 24,8 24,1' \
    -fill white -stroke none ${BOLD:+-font "$BOLD"} -pointsize 12 -draw 'text 20,13 "?"' \
    -fill '#ffd54a' -stroke '#7a5a00' -draw 'polygon 33,3 38,3 39,5 46,5 46,14 33,14' \
    -fill '#2e8b3a' -stroke '#1b5e24' -draw 'circle 56,8 56,1' \
    -fill none -stroke white -strokewidth 2 -draw 'circle 56,8 56,4' \
    -stroke '#c62828' -strokewidth 2 -draw 'line 56,1 56,4' -draw 'line 56,12 56,15' \
    -draw 'line 49,8 52,8' -draw 'line 60,8 63,8' \
    toolbar277.png

# 142: the side picture (120x296): a night-blue gradient, a picture frame and files rising from it
out -size 120x296 gradient:'#0b2a55'-'#5d8fc9' \
    -fill none -stroke '#ffffff40' -draw 'circle 60,60 60,10' -draw 'circle 60,60 60,30' \
    -fill '#ffd23f' -stroke '#b08a00' -draw 'circle 60,60 60,48' \
    -fill white -stroke '#333333' \
    -draw 'polygon 30,104 50,104 56,110 56,134 30,134' \
    -draw 'polygon 64,88 84,88 90,94 90,118 64,118' \
    -draw 'polygon 46,140 66,140 72,146 72,170 46,170' \
    -fill '#2b2b2b' -stroke '#111111' -draw 'roundrectangle 14,190 106,276 4,4' \
    -fill '#9fd3ff' -stroke none -draw 'rectangle 20,196 100,270' \
    -fill '#3c9a3c' -draw 'polygon 20,270 44,232 62,256 76,240 100,270' \
    -fill '#ffd23f' -draw 'circle 84,212 84,219' \
    -stroke '#ffffffa0' -strokewidth 2 -draw 'line 43,178 43,186' -draw 'line 59,176 59,186' -draw 'line 77,122 77,184' \
    bitmap142.png

# Colour depths of the resources: 16 colours for 136, 137, 140 and the tool bar, 256 for the rest.
for f in icon136 icon137 icon140 toolbar277; do out $f.png -depth 8 -colors 16 $f.png; done
for f in icon128 icon133 icon134 icon135 icon138 icon141 bitmap142; do out $f.png -depth 8 -colors 256 $f.png; done
