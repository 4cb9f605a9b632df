// SPDX-License-Identifier: MIT
#include "png_row_reader.h"

#include "block_averager.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// how often the reader tells how far it has come
constexpr size_t g_nPassedStep = size_t{1} << 20;

struct SSource {
    const uint8_t* pData;
    size_t nLength;
    size_t nOffset;
    PfnImageBytesPassed pfnPassed;
    void* pContext;
    size_t nReported;
};

void ReadSourceBytes(png_structp pPng, png_bytep pOut, size_t nCount) {
    auto* pSource = static_cast<SSource*>(png_get_io_ptr(pPng));
    if (nCount > pSource->nLength - pSource->nOffset)
        png_error(pPng, "the image ends early");
    std::memcpy(pOut, pSource->pData + pSource->nOffset, nCount);
    pSource->nOffset += nCount;
    if (pSource->pfnPassed != nullptr && pSource->nOffset - pSource->nReported >= g_nPassedStep) {
        pSource->nReported = pSource->nOffset;
        pSource->pfnPassed(pSource->pContext, pSource->nOffset);
    }
}

// libpng's own handlers would print to standard error; an error ends the read by a jump back to the
// setjmp of the function that called into libpng
[[noreturn]] void OnPngError(png_structp pPng, png_const_charp) {
    png_longjmp(pPng, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct SHeader {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    bool bAlpha = false;
    bool bInterlaced = false;
};

class CPngReadStruct {
public:
    CPngReadStruct() {
        m_pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (m_pPng != nullptr)
            m_pInfo = png_create_info_struct(m_pPng);
    }
    ~CPngReadStruct() { png_destroy_read_struct(&m_pPng, m_pInfo != nullptr ? &m_pInfo : nullptr, nullptr); }
    CPngReadStruct(const CPngReadStruct&) = delete;
    CPngReadStruct& operator=(const CPngReadStruct&) = delete;

    png_structp Png() const { return m_pPng; }
    png_infop Info() const { return m_pInfo; }

private:
    png_structp m_pPng = nullptr;
    png_infop m_pInfo = nullptr;
};

// The two functions that call into libpng hold no object with a destructor, so libpng's jump back to
// their setjmp leaves nothing behind.

// Reads the chunks before the image data and sets the transformations to 16-bit R, G, B, A; false when
// the header does not read or the rows would not come in that form.
bool ReadHeader(png_structp pPng, png_infop pInfo, SHeader* pHeader) {
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    png_read_info(pPng, pInfo);
    pHeader->nWidth = png_get_image_width(pPng, pInfo);
    pHeader->nHeight = png_get_image_height(pPng, pInfo);
    pHeader->bAlpha =
        (png_get_color_type(pPng, pInfo) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(pPng, pInfo, PNG_INFO_tRNS) != 0;
    pHeader->bInterlaced = png_get_interlace_type(pPng, pInfo) == PNG_INTERLACE_ADAM7;
    // a palette becomes colours, grey of fewer bits full 8-bit grey, a tRNS colour alpha
    png_set_expand(pPng);
    png_set_expand_16(pPng);
    png_set_gray_to_rgb(pPng);
    if (!pHeader->bAlpha)
        png_set_add_alpha(pPng, 0xFFFF, PNG_FILLER_AFTER);
    // without libpng's interlace handling an interlaced image comes as its seven passes, each a smaller
    // image of its own, which needs no buffer for the whole image
    png_read_update_info(pPng, pInfo);
    return png_get_channels(pPng, pInfo) == 4 && png_get_bit_depth(pPng, pInfo) == 16 &&
           png_get_rowbytes(pPng, pInfo) == size_t{pHeader->nWidth} * 8;
}

bool ReadRows(png_structp pPng, const SHeader& header, uint8_t* pRow, CBlockAverager* pAverager) {
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    const auto nWidth = static_cast<int32_t>(header.nWidth);
    const auto nHeight = static_cast<int32_t>(header.nHeight);
    if (!header.bInterlaced) {
        for (int32_t nY = 0; nY < nHeight; ++nY) {
            png_read_row(pPng, pRow, nullptr);
            pAverager->AddRow(nY, pRow, nWidth, 0, 1);
        }
        return true;
    }
    for (int nPass = 0; nPass < PNG_INTERLACE_ADAM7_PASSES; ++nPass) {
        const auto nColumns = static_cast<int32_t>(PNG_PASS_COLS(header.nWidth, nPass));
        const auto nRows = static_cast<int32_t>(PNG_PASS_ROWS(header.nHeight, nPass));
        // a pass without pixels is not in the file
        if (nColumns == 0 || nRows == 0)
            continue;
        const auto nFirstColumn = static_cast<int32_t>(PNG_COL_FROM_PASS_COL(0, nPass));
        const int32_t nColumnStep = 1 << PNG_PASS_COL_SHIFT(nPass);
        for (int32_t nPassRow = 0; nPassRow < nRows; ++nPassRow) {
            png_read_row(pPng, pRow, nullptr);
            pAverager->AddRow(static_cast<int32_t>(PNG_ROW_FROM_PASS_ROW(uint32_t(nPassRow), nPass)), pRow, nColumns,
                              nFirstColumn, nColumnStep);
        }
    }
    return true;
}

} // namespace

EPngRead ReadReducedPng(const void* pData, size_t nLength, int32_t nMinWidth, int32_t nMinHeight,
                        const SPngLimits& limits, PfnImageBytesPassed pfnPassed, void* pContext, SReducedPng* pImage) {
    CPngReadStruct png;
    if (png.Png() == nullptr || png.Info() == nullptr)
        return EPngRead::NotDecoded;
    SSource source{static_cast<const uint8_t*>(pData), nLength, 0, pfnPassed, pContext, 0};
    png_set_read_fn(png.Png(), &source, ReadSourceBytes);
    // a chunk whose checksum is wrong is used as it stands, as the library's own PNG reading does
    png_set_crc_action(png.Png(), PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    SHeader header;
    if (!ReadHeader(png.Png(), png.Info(), &header))
        return EPngRead::NotDecoded;
    if (header.nWidth == 0 || header.nHeight == 0)
        return EPngRead::NotDecoded;
    if (header.nWidth > limits.nMaxSide || header.nHeight > limits.nMaxSide ||
        int64_t{header.nWidth} * header.nHeight > limits.nMaxPixels)
        return EPngRead::TooLarge;

    try {
        const auto nWidth = static_cast<int32_t>(header.nWidth);
        const auto nHeight = static_cast<int32_t>(header.nHeight);
        CBlockAverager averager(nWidth, nHeight, nMinWidth, nMinHeight);
        std::unique_ptr<uint8_t[]> pRow(new uint8_t[size_t(nWidth) * 8]);
        if (!ReadRows(png.Png(), header, pRow.get(), &averager))
            return EPngRead::NotDecoded;
        pImage->nWidth = nWidth;
        pImage->nHeight = nHeight;
        pImage->nReducedWidth = averager.ReducedWidth();
        pImage->nReducedHeight = averager.ReducedHeight();
        pImage->bAlpha = header.bAlpha;
        pImage->arrRgba = averager.Result();
    } catch (const std::bad_alloc&) {
        return EPngRead::NotDecoded;
    }
    return EPngRead::Decoded;
}
