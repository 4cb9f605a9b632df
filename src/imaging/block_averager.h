// SPDX-License-Identifier: MIT
// Reduces an image by averaging blocks of its pixels, fed one row (or part of a row) at a time in any
// order, so that only the reduced image is ever held. Across and down the image is split into as many
// whole blocks as still leave at least the wanted size; the last block of a row or column takes the few
// pixels left over. Colours are averaged by their opacity, so that a transparent pixel's colour does
// not tint its opaque neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBlockAverager {
public:
    // An image of nWidth x nHeight pixels (both positive) reduced to no less than nMinWidth x nMinHeight,
    // or left at its own size where it is not larger.
    CBlockAverager(int32_t nWidth, int32_t nHeight, int32_t nMinWidth, int32_t nMinHeight);

    int32_t ReducedWidth() const { return m_nReducedWidth; }
    int32_t ReducedHeight() const { return m_nReducedHeight; }

    // Adds nCount pixels of row nY, the i-th at column nFirstColumn + i x nColumnStep, each 16-bit R, G,
    // B, A with every sample stored most significant byte first (as PNG stores it).
    void AddRow(int32_t nY, const uint8_t* pPixels, int32_t nCount, int32_t nFirstColumn, int32_t nColumnStep);

    // The reduced image: ReducedWidth() x ReducedHeight() pixels of 16-bit R, G, B, A, rows from the top.
    std::vector<uint16_t> Result() const;

private:
    struct SSums {
        uint64_t nRed = 0; // weighted by opacity
        uint64_t nGreen = 0;
        uint64_t nBlue = 0;
        uint64_t nAlpha = 0;
        uint64_t nPlainRed = 0; // unweighted: the colour of a block that is wholly transparent
        uint64_t nPlainGreen = 0;
        uint64_t nPlainBlue = 0;
        uint64_t nCount = 0;
    };

    static int32_t BlockSize(int32_t nSize, int32_t nMinSize);

    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nBlockWidth;
    int32_t m_nBlockHeight;
    int32_t m_nReducedWidth;
    int32_t m_nReducedHeight;
    std::vector<SSums> m_arrSums;
};
