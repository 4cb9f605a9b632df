// SPDX-License-Identifier: MIT
#include "block_averager.h"

#include <algorithm>

namespace {

// Joins a 16-bit sample stored most significant byte first: bytes 0x12 and 0x34 give 0x1234.
uint32_t Sample(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

// Divides rounding half up: adding half the divisor first turns 7 / 2 into (7 + 1) / 2 = 4 rather
// than 3.
uint16_t RoundedQuotient(uint64_t nSum, uint64_t nDivisor) {
    return static_cast<uint16_t>((nSum + nDivisor / 2) / nDivisor);
}

} // namespace

// the most pixels to a block that still leave at least nMinSize blocks
int32_t CBlockAverager::BlockSize(int32_t nSize, int32_t nMinSize) {
    // A zero or negative minimum, or a size below the minimum (quotient 0, raised to 1), keeps one
    // pixel per block. With a size of 1000 and a minimum of 300, blocks are 3 pixels, giving 333
    // reduced columns.
    return nMinSize > 0 ? std::max(nSize / nMinSize, 1) : 1;
}

CBlockAverager::CBlockAverager(int32_t nWidth, int32_t nHeight, int32_t nMinWidth, int32_t nMinHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nBlockWidth(BlockSize(nWidth, nMinWidth)),
      m_nBlockHeight(BlockSize(nHeight, nMinHeight)), m_nReducedWidth(nWidth / m_nBlockWidth),
      m_nReducedHeight(nHeight / m_nBlockHeight), m_arrSums(size_t(m_nReducedWidth) * size_t(m_nReducedHeight)) {}

void CBlockAverager::AddRow(int32_t nY, const uint8_t* pPixels, int32_t nCount, int32_t nFirstColumn,
                            int32_t nColumnStep) {
    if (nY < 0 || nY >= m_nHeight)
        return;
    // With 1000 rows in blocks of 3, row 999 gives index 333, clamped to 332, so leftover rows
    // join the last reduced row.
    SSums* pRow = &m_arrSums[size_t(std::min(nY / m_nBlockHeight, m_nReducedHeight - 1)) * size_t(m_nReducedWidth)];
    int32_t nX = nFirstColumn;
    // Each pixel takes 8 bytes of pPixels; a column at or past the width stops the row, so an
    // overlong count never reaches past the row's sums.
    for (int32_t i = 0; i < nCount && nX < m_nWidth; ++i, nX += nColumnStep, pPixels += 8) {
        SSums& sums = pRow[std::min(nX / m_nBlockWidth, m_nReducedWidth - 1)];
        const uint32_t nRed = Sample(pPixels);
        const uint32_t nGreen = Sample(pPixels + 2);
        const uint32_t nBlue = Sample(pPixels + 4);
        const uint32_t nAlpha = Sample(pPixels + 6);
        // Colour is summed times alpha, so a nearly transparent pixel barely moves its block's
        // average; the plain sums are the fallback when every alpha is zero.
        sums.nRed += uint64_t{nRed} * nAlpha;
        sums.nGreen += uint64_t{nGreen} * nAlpha;
        sums.nBlue += uint64_t{nBlue} * nAlpha;
        sums.nAlpha += nAlpha;
        sums.nPlainRed += nRed;
        sums.nPlainGreen += nGreen;
        sums.nPlainBlue += nBlue;
        ++sums.nCount;
    }
}

std::vector<uint16_t> CBlockAverager::Result() const {
    std::vector<uint16_t> arrRgba(m_arrSums.size() * 4);
    uint16_t* pOut = arrRgba.data();
    for (const SSums& sums : m_arrSums) {
        // a block no row reached (a damaged image ends early) stays transparent black
        if (sums.nCount != 0) {
            if (sums.nAlpha != 0) {
                pOut[0] = RoundedQuotient(sums.nRed, sums.nAlpha);
                pOut[1] = RoundedQuotient(sums.nGreen, sums.nAlpha);
                pOut[2] = RoundedQuotient(sums.nBlue, sums.nAlpha);
            } else {
                pOut[0] = RoundedQuotient(sums.nPlainRed, sums.nCount);
                pOut[1] = RoundedQuotient(sums.nPlainGreen, sums.nCount);
                pOut[2] = RoundedQuotient(sums.nPlainBlue, sums.nCount);
            }
            pOut[3] = RoundedQuotient(sums.nAlpha, sums.nCount);
        }
        pOut += 4;
    }
    return arrRgba;
}
