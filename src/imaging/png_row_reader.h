// SPDX-License-Identifier: MIT
// Decodes a PNG for a preview with libpng, one row at a time, each row averaged into the reduced image
// as it comes (an interlaced image pass by pass, each pixel put where it belongs): the image never
// exists at its full size, so its memory stays that of one row and the reduced pixels. Every kind of
// PNG reads as 16-bit R, G, B, A: palettes, grey and fewer bits are expanded, a transparent colour
// (tRNS) becomes alpha, and, as in the full decode, no gamma or colour profile is applied.
#pragma once

#include "image_codec_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SPngLimits {
    int64_t nMaxSide;
    int64_t nMaxPixels;
};

struct SReducedPng {
    int32_t nWidth = 0; // the image's own size
    int32_t nHeight = 0;
    int32_t nReducedWidth = 0;
    int32_t nReducedHeight = 0;
    bool bAlpha = false;           // whether the image has transparency (an alpha channel or a tRNS colour)
    std::vector<uint16_t> arrRgba; // nReducedWidth x nReducedHeight pixels of 16-bit R, G, B, A
};

enum class EPngRead { Decoded, NotDecoded, TooLarge };

// Decodes the PNG in [pData, pData + nLength) reduced to no less than nMinWidth x nMinHeight (each side
// by its own whole factor, so the result need not keep the image's proportions); a side no larger than
// that keeps its own size. pfnPassed (when not null) learns how far the read has come.
EPngRead ReadReducedPng(const void* pData, size_t nLength, int32_t nMinWidth, int32_t nMinHeight,
                        const SPngLimits& limits, PfnImageBytesPassed pfnPassed, void* pContext, SReducedPng* pImage);
