// SPDX-License-Identifier: MIT
#include "image_decoder.h"

#include "image_codec_api.h"
#include "image_codec_loader.h"
#include "mapped_region.h"
#include "payload_layout.h"
#include "raw_file.h"
#include "raw_file_source.h"
#include "run_error.h"

#include <algorithm>
#include <cerrno>

namespace {

// Lets the mapped image's pages go behind a read that goes through them in order, in steps of a few MiB:
// a large image decoded row by row then keeps no more than a step of its bytes in the process.
struct SReleaseBehind {
    const CMappedRegion* pRegion;
    size_t nReleased;

    // Pages are released only in whole 8 MiB steps. With nReleased 0 and offset 20 MiB, the offset
    // rounds down to 16 MiB and [0, 16 MiB) is released. The next release happens only when the
    // offset reaches 24 MiB.
    static void Passed(void* pContext, size_t nOffset) {
        constexpr size_t nStep = size_t{8} << 20;
        auto* pThis = static_cast<SReleaseBehind*>(pContext);
        if (nOffset >= pThis->nReleased + nStep) {
            nOffset -= nOffset % nStep;
            pThis->pRegion->Release(pThis->nReleased, nOffset - pThis->nReleased);
            pThis->nReleased = nOffset;
        }
    }
};

} // namespace

// The decoded pixels, held by the module until released.
struct CImageDecoder::SPixels {
    const SImageCodec* pCodec;
    void* pHandle;
    // The handle goes back through the release function of the module that made it, which is why
    // that module's codec table is kept with it.
    ~SPixels() { pCodec->pfnRelease(pHandle); }
};

CImageDecoder::CImageDecoder() : CImageDecoder(CImageCodecLoader::ForThisProgram()) {}
CImageDecoder::CImageDecoder(CImageCodecLoader& loader) : m_pLoader(&loader) {}
CImageDecoder::~CImageDecoder() = default;

// Maps the decoder's format name to an image type with an exact, case-sensitive match; any name
// not in the table gives 0.
int32_t CImageDecoder::ImageTypeOfFormat(const std::string& strFormat) {
    struct SFormat {
        const char* szName;
        int32_t nType;
    };
    static constexpr SFormat aFormats[] = {
        {"BMP", 1},  {"BMP2", 1}, {"BMP3", 1},   {"DIB", 1},     {"GIF", 2},   {"GIF87", 2},
        {"JPEG", 3}, {"JPG", 3},  {"PNG", 4},    {"PNG8", 4},    {"PNG24", 4}, {"PNG32", 4},
        {"TIFF", 6}, {"TIF", 6},  {"TIFF64", 6}, {"BIGTIFF", 6}, {"TGA", 7},   {"PCX", 8},
    };
    for (const auto& format : aFormats)
        if (strFormat == format.szName)
            return format.nType;
    return 0;
}

void CImageDecoder::SetSizeHint(int32_t nWidth, int32_t nHeight) {
    // Negative hints are clamped to 0.
    m_nHintWidth = std::max(nWidth, 0);
    m_nHintHeight = std::max(nHeight, 0);
}

bool CImageDecoder::Ping(const std::string& strPath, CRunError* pError) {
    return ReadFile(strPath, false, pError);
}

bool CImageDecoder::Load(const std::string& strPath, CRunError* pError) {
    return ReadFile(strPath, true, pError);
}

bool CImageDecoder::PingFromMemory(const void* pData, size_t nLength) {
    std::string strWhy;
    return Read(pData, nLength, false, strWhy);
}

bool CImageDecoder::LoadFromMemory(const void* pData, size_t nLength) {
    std::string strWhy;
    return Read(pData, nLength, true, strWhy);
}

bool CImageDecoder::ReadFile(const std::string& strPath, bool bPixels, CRunError* pError) {
    // Earlier pixels are dropped first, so a failed read leaves none behind. fail fills in the
    // NotAnImage error and copies it out only when pError is given.
    m_pPixels.reset();
    CRunError error{ERunError::NotAnImage, strPath, 0, {}};
    auto fail = [&](int nSystemError, std::string strDetail) {
        error.nSystemError = nSystemError;
        error.strDetail = std::move(strDetail);
        if (pError != nullptr)
            *pError = error;
        return false;
    };

    CRawFile file;
    if (!file.OpenForReading(strPath)) {
        const CRunError unopened = UnopenableInputError(strPath, file);
        return fail(unopened.nSystemError, unopened.strDetail);
    }
    int64_t nLength = file.Length();
    if (nLength < 0)
        return fail(errno, "");
    // the image's own bytes: the whole file, or the part before a payload
    CRawFileSource source(file);
    // Only the image's own bytes are mapped. A 10 MiB file carrying a 2 MiB payload maps its first
    // 8 MiB. A payload filling the whole file leaves 0, reported as "empty".
    int64_t nPayloadSize = ReadPayloadSize(source, nLength);
    if (nPayloadSize > 0)
        nLength -= nPayloadSize;
    if (nLength == 0)
        return fail(0, "empty");
    CMappedRegion region;
    if (!region.Map(file, nLength))
        return fail(region.LastError(), "cannot be mapped into memory");
    // The file can be closed here because the mapping keeps its bytes readable.
    file.Close();

    std::string strWhy;
    SReleaseBehind releaseBehind{&region, 0};
    if (!Read(region.Data(), region.Length(), bPixels, strWhy, SReleaseBehind::Passed, &releaseBehind))
        return fail(0, strWhy);
    return true;
}

bool CImageDecoder::Read(const void* pData, size_t nLength, bool bPixels, std::string& strWhy,
                         PfnImageBytesPassed pfnPassed, void* pContext) {
    m_pPixels.reset();
    const SImageCodec* pCodec = m_pLoader->Codec();
    if (pCodec == nullptr) {
        strWhy = m_pLoader->Why();
        return false;
    }
    SImageFacts facts;
    void* pHandle = nullptr;
    const char* szWhy = "";
    // A pixel handle is asked for only when bPixels is set, so Ping and PingFromMemory read the
    // facts alone.
    if (!pCodec->pfnRead(pData, nLength, m_nHintWidth, m_nHintHeight, pfnPassed, pContext, &facts,
                         bPixels ? &pHandle : nullptr, &szWhy)) {
        strWhy = szWhy;
        return false;
    }
    if (bPixels)
        m_pPixels.reset(new SPixels{pCodec, pHandle});
    // The facts are stored only on success; after a failure the earlier sizes and format stay,
    // even though the pixels were dropped.
    m_strDecoderFormat = facts.szFormat;
    m_nWidth = facts.nWidth;
    m_nHeight = facts.nHeight;
    m_nPixelWidth = facts.nPixelWidth;
    m_nPixelHeight = facts.nPixelHeight;
    m_nImageType = ImageTypeOfFormat(m_strDecoderFormat);
    strWhy.clear();
    return true;
}

std::vector<uint8_t> CImageDecoder::GetRgba() const {
    std::vector<uint8_t> pixels;
    if (!m_pPixels)
        return pixels;
    // The buffer holds four bytes per pixel, so 100×50 gives 20000 bytes. Both sizes are widened
    // to size_t before multiplying. The result is empty when there are no pixels or the module
    // fails.
    pixels.resize(size_t(m_nPixelWidth) * size_t(m_nPixelHeight) * 4);
    if (!m_pPixels->pCodec->pfnGetRgba(m_pPixels->pHandle, pixels.data(), pixels.size()))
        pixels.clear();
    return pixels;
}

bool CImageDecoder::ScalePixels(int32_t nWidth, int32_t nHeight) {
    if (!m_pPixels || nWidth <= 0 || nHeight <= 0)
        return false;
    // An unchanged size succeeds without calling the module. pfnScale gets the handle's address so
    // it may replace the handle, and the sizes change only when it succeeds.
    if (nWidth == m_nPixelWidth && nHeight == m_nPixelHeight)
        return true;
    if (!m_pPixels->pCodec->pfnScale(&m_pPixels->pHandle, nWidth, nHeight))
        return false;
    m_nPixelWidth = nWidth;
    m_nPixelHeight = nHeight;
    return true;
}
