// SPDX-License-Identifier: MIT
// Colour arithmetic in hue, lightness and saturation, used by the icon menu to derive its pale shades
// from the button-face and highlight colours. A colour is 0x00BBGGRR; an HLS value packs three bytes as
// h | l << 8 | s << 16. The steps keep the mixed single- and double-precision arithmetic and the
// truncations of the drawing rules, so that the shades come out exactly as the menu's look needs them.
#pragma once

#include <cstdint>

constexpr uint32_t MakeColorRef(int nRed, int nGreen, int nBlue) {
    return uint32_t(nRed & 0xFF) | uint32_t(nGreen & 0xFF) << 8 | uint32_t(nBlue & 0xFF) << 16;
}
constexpr int ColorRefRed(uint32_t cr) {
    return int(cr & 0xFF);
}
constexpr int ColorRefGreen(uint32_t cr) {
    return int((cr >> 8) & 0xFF);
}
constexpr int ColorRefBlue(uint32_t cr) {
    return int((cr >> 16) & 0xFF);
}

constexpr int HlsHue(uint32_t hls) {
    return int(hls & 0xFF);
}
constexpr int HlsLightness(uint32_t hls) {
    return int((hls >> 8) & 0xFF);
}
constexpr int HlsSaturation(uint32_t hls) {
    return int((hls >> 16) & 0xFF);
}

// The colour's hue, lightness and saturation, each scaled to 0..255.
uint32_t ColorToHls(uint32_t cr);
// One channel (0..255 before the caller keeps its low byte) for a hue in degrees.
int HueToChannel(float fM1, float fM2, float fHue);
// The colour of hue, lightness and saturation given in 0..255.
uint32_t HlsToColor(int nHue, int nLightness, int nSaturation);
// The colour with its lightness and saturation moved by percentages from -100 to 100: a positive
// percentage moves toward 255, a negative one toward 0.
uint32_t AdjustHls(uint32_t cr, int nLightPercent, int nSatPercent);
