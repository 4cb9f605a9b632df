// SPDX-License-Identifier: MIT
#include "hls_color.h"

#include <algorithm>

namespace {

// These reciprocals are single-precision constants; everything between the named single-precision
// values is worked out in double precision.
constexpr float kInv510 = 1.0f / 510.0f;
constexpr float kInv255 = 1.0f / 255.0f;
constexpr float kInv360 = 1.0f / 360.0f;
constexpr float kInv60 = 1.0f / 60.0f;

// A positive percentage moves that share of the way up to 255, a negative one scales toward 0,
// both truncating: 100 at +50 gives 100 + 155×50/100 = 177, at −50 gives 50.
int AdjustByPercent(int nValue, int nPercent) {
    if (nPercent > 0)
        return nValue + ((255 - nValue) * nPercent) / 100;
    if (nPercent < 0)
        return (nValue * (100 + nPercent)) / 100;
    return nValue;
}

} // namespace

uint32_t ColorToHls(uint32_t cr) {
    const int nRed = ColorRefRed(cr);
    const int nGreen = ColorRefGreen(cr);
    const int nBlue = ColorRefBlue(cr);
    const int nMax = std::max({nRed, nGreen, nBlue});
    const int nMin = std::min({nRed, nGreen, nBlue});
    const float fSum = float(nMax + nMin);
    const float fDelta = float(nMax - nMin);
    // Lightness is (max + min) / 2 on a 0..1 scale, taken as the sum over 510.
    const float fL = float(double(fSum) * double(kInv510));
    float fH = 0.0f;
    float fS = 0.0f;
    if (nMax != nMin) {
        // The spread is divided by the sum for dark colours and by 510 minus the sum for light
        // ones.
        fS = fL <= 0.5f ? float(double(fDelta) / double(fSum)) : float(double(fDelta) / (510.0 - double(fSum)));
        const float fQ = float(1.0 / double(fDelta));
        const float fDR = float(double(nMax - nRed) * double(fQ));
        const float fDG = float(double(nMax - nGreen) * double(fQ));
        const float fDB = float(double(nMax - nBlue) * double(fQ));
        // each later test overrides the one before, so a tie between channels goes to the last
        if (nRed == nMax)
            fH = float((double(fDB) + 6.0 - double(fDG)) * 60.0);
        if (nGreen == nMax)
            fH = float((double(fDR) + 2.0 - double(fDB)) * 60.0);
        if (nBlue == nMax)
            fH = float((double(fDG) + 4.0 - double(fDR)) * 60.0);
        // With red largest the formula gives 300 to 420 degrees, so only that case can pass 360
        // and is folded back; green gives 60..180, blue 180..300.
        if (fH > 360.0f)
            fH = float(double(fH) - 360.0);
    }
    // Degrees are scaled to a byte by 255/360, so green's 120 degrees becomes about 85; all three
    // parts truncate.
    const int nH = int(double(fH) * 255.0 * double(kInv360));
    const int nL = int(double(fL) * 255.0);
    const int nS = int(double(fS) * 255.0);
    return uint32_t(nH & 0xFF) | uint32_t(nL & 0xFF) << 8 | uint32_t(nS & 0xFF) << 16;
}

int HueToChannel(float fM1, float fM2, float fHue) {
    // HlsToColor passes hues from −120 to 480, which one fold of 360 brings into range.
    double dHue = fHue;
    if (dHue > 360.0)
        dHue -= 360.0;
    else if (dHue < 0.0)
        dHue += 360.0;
    double dValue;
    // The channel rises from fM1 to fM2 over 0..60 degrees, stays at fM2 up to 180, falls back
    // over 180..240 and stays at fM1 beyond.
    if (dHue < 60.0)
        dValue = (double(fM2) - double(fM1)) * dHue * double(kInv60) + double(fM1);
    else if (dHue < 180.0)
        dValue = fM2;
    else if (dHue < 240.0)
        dValue = (double(fM2) - double(fM1)) * (240.0 - dHue) * double(kInv60) + double(fM1);
    else
        dValue = fM1;
    return int(dValue * 255.0);
}

uint32_t HlsToColor(int nHue, int nLightness, int nSaturation) {
    const float fHue = float(double(nHue * 360) * double(kInv255));
    const float fL = float(double(nLightness) * double(kInv255));
    const float fS = float(double(nSaturation) * double(kInv255));
    // Zero saturation short-cuts to a grey with every channel equal to the lightness byte, e.g.
    // 192 gives 0x00C0C0C0.
    if (fS == 0.0f)
        return MakeColorRef(nLightness, nLightness, nLightness);
    const float fM2 = fL <= 0.5f ? float((double(fS) + 1.0) * double(fL))
                                 : float((double(fS) + double(fL)) - double(fS) * double(fL));
    const float fM1 = float(2.0 * double(fL) - double(fM2));
    // Red and blue sample the hue 120 degrees ahead of and behind green's.
    const float fHueRed = float(double(fHue) + 120.0);
    const float fHueBlue = float(double(fHue) - 120.0);
    return MakeColorRef(HueToChannel(fM1, fM2, fHueRed), HueToChannel(fM1, fM2, fHue),
                        HueToChannel(fM1, fM2, fHueBlue));
}

// The hue byte passes through unchanged, so only lightness and saturation move.
uint32_t AdjustHls(uint32_t cr, int nLightPercent, int nSatPercent) {
    const uint32_t hls = ColorToHls(cr);
    const int nL = AdjustByPercent(HlsLightness(hls), nLightPercent);
    const int nS = AdjustByPercent(HlsSaturation(hls), nSatPercent);
    return HlsToColor(HlsHue(hls), nL, nS);
}
