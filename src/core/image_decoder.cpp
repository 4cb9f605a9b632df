#include "image_decoder.h"

#include "mapped_region.h"
#include "payload_layout.h"
#include "raw_file.h"
#include "run_error.h"

#include <magick/api.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Limits that make the decoder refuse an image claiming enormous dimensions before it allocates
// its pixels; the probe holds every image to them as well.
constexpr int64_t g_nMaxImageSide = 65535;
constexpr int64_t g_nMaxImagePixels = 64LL * 1024 * 1024;

constexpr char g_szNotAnImage[] = "not an image this program reads";

void InitializeDecoderOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // no signal handlers of the library's own: the program's handlers (or the default action)
        // decide what an interrupt does
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, nullptr);
        SetMagickResourceLimit(WidthResource, g_nMaxImageSide);
        SetMagickResourceLimit(HeightResource, g_nMaxImageSide);
        SetMagickResourceLimit(PixelsResource, g_nMaxImagePixels);
    });
}

// Formats the decoder reads in-process from memory. Any other format the content names (PostScript,
// PDF, SVG, drawing scripts, ...) may start an outside program or read other files, so such a file is
// refused: an analyst must be able to open a hostile carrier safely.
bool IsAllowedFormat(const std::string& strFormat) {
    static const char* const aAllowed[] = {
        "BMP",  "BMP2", "BMP3",   "DIB", "GIF", "GIF87", "JPEG", "PNG",  "PNG8", "PNG24", "PNG32",
        "TIFF", "TIF",  "TIFF64", "TGA", "PCX", "DCX",   "PNM",  "PPM",  "PGM",  "PBM",   "PAM",
        "ICO",  "CUR",  "WEBP",   "JP2", "JPC", "JNG",   "MNG",  "PSD",  "SGI",  "SUN",   "XWD",
        "MIFF", "VIFF", "WBMP",   "XPM", "XBM", "FITS",  "PICT", "PALM", "JXL",
    };
    for (const char* szAllowed : aAllowed)
        if (strFormat == szAllowed)
            return true;
    return false;
}

// The format named by the content's first bytes, or empty when none is recognised.
std::string DetectFormat(const void* pData, size_t nLength) {
    char szFormat[MaxTextExtent] = "";
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    unsigned int nResult =
        GetMagickFileFormat(static_cast<const unsigned char*>(pData), std::min<size_t>(nLength, MaxTextExtent),
                            szFormat, sizeof szFormat, &exception);
    DestroyExceptionInfo(&exception);
    return nResult == MagickPass ? std::string(szFormat) : std::string();
}

struct SImageInfoDeleter {
    void operator()(ImageInfo* pInfo) const { DestroyImageInfo(pInfo); }
};

struct SImageListDeleter {
    void operator()(Image* pImage) const { DestroyImageList(pImage); }
};

using CImagePtr = std::unique_ptr<Image, SImageListDeleter>;

// Reads the first frame of the image in [pData, pData + nLength) as strFormat: its facts only when
// bPixels is false; a JPEG at a reduced size when a size hint ("WxH") is given. Every allowed format
// reads from memory, so the library works on these bytes directly. Warnings (a slightly damaged file
// that still decodes) do not make the read fail.
CImagePtr ReadFirstFrame(const void* pData, size_t nLength, const std::string& strFormat, bool bPixels,
                         const std::string& strSizeHint) {
    std::unique_ptr<ImageInfo, SImageInfoDeleter> pInfo(CloneImageInfo(nullptr));
    if (!pInfo)
        return nullptr;
    pInfo->subimage = 0;
    pInfo->subrange = 1;
    // the format is named, so the library does not guess again from the content or a file name
    std::snprintf(pInfo->magick, sizeof pInfo->magick, "%s", strFormat.c_str());
    std::snprintf(pInfo->filename, sizeof pInfo->filename, "%s:", strFormat.c_str());
    // other formats read a size as the dimensions of raw data, so it goes to the JPEG reader only
    if (bPixels && strFormat == "JPEG" && !strSizeHint.empty())
        CloneString(&pInfo->size, strSizeHint.c_str());
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    CImagePtr pImage(bPixels ? BlobToImage(pInfo.get(), pData, nLength, &exception)
                             : PingBlob(pInfo.get(), pData, nLength, &exception));
    const bool bFailed = exception.severity >= ErrorException;
    DestroyExceptionInfo(&exception);
    if (bFailed || !pImage || pImage->columns == 0 || pImage->rows == 0)
        return nullptr;
    // only the first frame is kept
    if (pImage->next != nullptr) {
        Image* pRest = pImage->next;
        pImage->next = nullptr;
        pRest->previous = nullptr;
        DestroyImageList(pRest);
    }
    return pImage;
}

// The image's own width and height; a JPEG decoded at a reduced size keeps them apart.
int64_t OwnColumns(const Image& image) {
    return static_cast<int64_t>(image.magick_columns != 0 ? image.magick_columns : image.columns);
}

int64_t OwnRows(const Image& image) {
    return static_cast<int64_t>(image.magick_rows != 0 ? image.magick_rows : image.rows);
}

bool WithinSizeLimits(const Image& image) {
    const int64_t nColumns = OwnColumns(image);
    const int64_t nRows = OwnRows(image);
    return nColumns <= g_nMaxImageSide && nRows <= g_nMaxImageSide && nColumns * nRows <= g_nMaxImagePixels;
}

} // namespace

struct CImageDecoder::SPixels {
    CImagePtr pImage;
};

CImageDecoder::CImageDecoder() = default;
CImageDecoder::~CImageDecoder() = default;

int32_t CImageDecoder::ImageTypeOfFormat(const std::string& strFormat) {
    struct SFormat {
        const char* szName;
        int32_t nType;
    };
    static constexpr SFormat aFormats[] = {
        {"BMP", 1},  {"BMP2", 1}, {"BMP3", 1},   {"DIB", 1},  {"GIF", 2},   {"GIF87", 2},
        {"JPEG", 3}, {"JPG", 3},  {"PNG", 4},    {"PNG8", 4}, {"PNG24", 4}, {"PNG32", 4},
        {"TIFF", 6}, {"TIF", 6},  {"TIFF64", 6}, {"TGA", 7},  {"PCX", 8},
    };
    for (const auto& format : aFormats)
        if (strFormat == format.szName)
            return format.nType;
    return 0;
}

void CImageDecoder::SetSizeHint(int32_t nWidth, int32_t nHeight) {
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
    if (!file.OpenForReading(strPath))
        return fail(file.LastError(), file.WasNotRegularFile() && file.LastError() == 0 ? g_szNotRegularFile : "");
    int64_t nLength = file.Length();
    if (nLength < 0)
        return fail(errno, "");
    // the image's own bytes: the whole file, or the part before a payload
    int64_t nPayloadSize = ReadPayloadSize(file, nLength);
    if (nPayloadSize > 0)
        nLength -= nPayloadSize;
    if (nLength == 0)
        return fail(0, "empty");
    CMappedRegion region;
    if (!region.Map(file, nLength))
        return fail(region.LastError(), "cannot be mapped into memory");
    file.Close();

    std::string strWhy;
    if (!Read(region.Data(), region.Length(), bPixels, strWhy))
        return fail(0, strWhy);
    return true;
}

bool CImageDecoder::Read(const void* pData, size_t nLength, bool bPixels, std::string& strWhy) {
    InitializeDecoderOnce();
    m_pPixels.reset();
    strWhy = g_szNotAnImage;
    if (nLength == 0)
        return false;
    // TGA carries no signature, so content that names no format is tried as TGA
    std::string strFormat = DetectFormat(pData, nLength);
    if (strFormat.empty())
        strFormat = "TGA";
    if (!IsAllowedFormat(strFormat))
        return false;
    std::string strSizeHint;
    if (m_nHintWidth > 0 && m_nHintHeight > 0)
        strSizeHint = std::to_string(m_nHintWidth) + "x" + std::to_string(m_nHintHeight);
    CImagePtr pImage = ReadFirstFrame(pData, nLength, strFormat, bPixels, strSizeHint);
    if (!pImage)
        return false;
    if (!WithinSizeLimits(*pImage)) {
        strWhy = "the image is too large";
        return false;
    }
    m_strDecoderFormat = pImage->magick;
    m_nWidth = static_cast<int32_t>(OwnColumns(*pImage));
    m_nHeight = static_cast<int32_t>(OwnRows(*pImage));
    m_nPixelWidth = static_cast<int32_t>(pImage->columns);
    m_nPixelHeight = static_cast<int32_t>(pImage->rows);
    m_nImageType = ImageTypeOfFormat(m_strDecoderFormat);
    if (bPixels)
        m_pPixels.reset(new SPixels{std::move(pImage)});
    strWhy.clear();
    return true;
}

std::vector<uint8_t> CImageDecoder::GetRgba() const {
    std::vector<uint8_t> pixels;
    if (!m_pPixels)
        return pixels;
    const Image& image = *m_pPixels->pImage;
    const size_t nPixels = size_t(m_nPixelWidth) * size_t(m_nPixelHeight);
    pixels.resize(nPixels * 4);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    const auto nColumns = static_cast<unsigned long>(m_nPixelWidth);
    const auto nRows = static_cast<unsigned long>(m_nPixelHeight);
    unsigned int nResult;
    if (image.matte) {
        nResult = DispatchImage(&image, 0, 0, nColumns, nRows, "RGBA", CharPixel, pixels.data(), &exception);
    } else {
        // an image without transparency is opaque; its stored opacity values are not to be trusted
        nResult = DispatchImage(&image, 0, 0, nColumns, nRows, "RGB", CharPixel, pixels.data(), &exception);
        if (nResult == MagickPass) {
            for (size_t i = nPixels; i-- > 0;) {
                pixels[i * 4 + 3] = 255;
                pixels[i * 4 + 2] = pixels[i * 3 + 2];
                pixels[i * 4 + 1] = pixels[i * 3 + 1];
                pixels[i * 4 + 0] = pixels[i * 3 + 0];
            }
        }
    }
    DestroyExceptionInfo(&exception);
    if (nResult != MagickPass)
        pixels.clear();
    return pixels;
}

bool CImageDecoder::ScalePixels(int32_t nWidth, int32_t nHeight) {
    if (!m_pPixels || nWidth <= 0 || nHeight <= 0)
        return false;
    if (nWidth == m_nPixelWidth && nHeight == m_nPixelHeight)
        return true;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // a thumbnail samples down to a few times the size first and filters only that: it looks like a
    // full resize at a fraction of the time
    CImagePtr pScaled(ThumbnailImage(m_pPixels->pImage.get(), static_cast<unsigned long>(nWidth),
                                     static_cast<unsigned long>(nHeight), &exception));
    DestroyExceptionInfo(&exception);
    if (!pScaled)
        return false;
    m_pPixels->pImage = std::move(pScaled);
    m_nPixelWidth = nWidth;
    m_nPixelHeight = nHeight;
    return true;
}
