// SPDX-License-Identifier: MIT
// The image library module: reads carrier images with GraphicsMagick, behind the table declared in
// image_codec_api.h. The format is recognised from the content, and only the seven carrier formats
// are read. Ping learns the size and format without decoding a pixel; a read with pixels decodes them,
// a JPEG at a reduced size when a size hint allows it, a PNG then row by row into a reduced image (the
// library would hold the whole image), and the decoded pixels can be scaled in place.
#include "image_codec_api.h"
#include "png_row_reader.h"

#include <magick/api.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Limits that make the decoder refuse an image claiming enormous dimensions before it allocates
// its pixels; the probe holds every image to them as well.
constexpr int64_t g_nMaxImageSide = 65535;
constexpr int64_t g_nMaxImagePixels = 64LL * 1024 * 1024;

constexpr char g_szNotAnImage[] = "not an image this program reads";
constexpr char g_szTooLarge[] = "the image is too large";

void InitializeLibraryOnce() {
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

// The names the library gives the seven carrier formats when it recognises them by content
// ("BIGTIFF" is a TIFF with 64-bit offsets); TGA, which has no signature, is named by the caller.
// Every other format is refused: some start outside programs or read other files (PostScript, PDF,
// SVG, drawing scripts), and each of the rest is code a hostile carrier could reach.
bool IsAllowedFormat(const std::string& strFormat) {
    static const char* const aAllowed[] = {"BMP", "GIF", "JPEG", "PNG", "TIFF", "BIGTIFF", "TGA", "PCX"};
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

void SetFacts(const char* szFormat, int64_t nWidth, int64_t nHeight, int64_t nPixelWidth, int64_t nPixelHeight,
              SImageFacts* pFacts) {
    // the names of the allowed formats are short; a longer one would be cut
    const size_t nFormatLength = std::min(std::strlen(szFormat), sizeof pFacts->szFormat - 1);
    std::memcpy(pFacts->szFormat, szFormat, nFormatLength);
    pFacts->szFormat[nFormatLength] = '\0';
    pFacts->nWidth = static_cast<int32_t>(nWidth);
    pFacts->nHeight = static_cast<int32_t>(nHeight);
    pFacts->nPixelWidth = static_cast<int32_t>(nPixelWidth);
    pFacts->nPixelHeight = static_cast<int32_t>(nPixelHeight);
}

// Decodes a PNG reduced to no less than nHintWidth x nHintHeight, its rows averaged as they come, and
// hands the reduced pixels over as the library's image, so that they are exported and scaled as any other.
bool ReadReducedPngImage(const void* pData, size_t nLength, int32_t nHintWidth, int32_t nHintHeight,
                         PfnImageBytesPassed pfnPassed, void* pContext, SImageFacts* pFacts, void** ppPixels,
                         const char** pszWhy) {
    SReducedPng png;
    switch (ReadReducedPng(pData, nLength, nHintWidth, nHintHeight, {g_nMaxImageSide, g_nMaxImagePixels}, pfnPassed,
                           pContext, &png)) {
    case EPngRead::Decoded:
        break;
    case EPngRead::TooLarge:
        *pszWhy = g_szTooLarge;
        return false;
    case EPngRead::NotDecoded:
        return false;
    }
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* pImage =
        ConstituteImage(static_cast<unsigned long>(png.nReducedWidth), static_cast<unsigned long>(png.nReducedHeight),
                        "RGBA", ShortPixel, png.arrRgba.data(), &exception);
    DestroyExceptionInfo(&exception);
    if (pImage == nullptr)
        return false;
    // an opaque image exports its pixels as the library's own PNG reading would
    pImage->matte = png.bAlpha ? MagickTrue : MagickFalse;
    SetFacts("PNG", png.nWidth, png.nHeight, png.nReducedWidth, png.nReducedHeight, pFacts);
    *ppPixels = pImage;
    *pszWhy = "";
    return true;
}

bool ReadImage(const void* pData, size_t nLength, int32_t nHintWidth, int32_t nHintHeight,
               PfnImageBytesPassed pfnPassed, void* pContext, SImageFacts* pFacts, void** ppPixels,
               const char** pszWhy) {
    *pszWhy = g_szNotAnImage;
    if (nLength == 0)
        return false;
    // TGA carries no signature, so content that names no format is tried as TGA
    std::string strFormat = DetectFormat(pData, nLength);
    if (strFormat.empty())
        strFormat = "TGA";
    if (!IsAllowedFormat(strFormat))
        return false;
    const bool bPixels = ppPixels != nullptr;
    const bool bHint = nHintWidth > 0 && nHintHeight > 0;
    if (bPixels && bHint && strFormat == "PNG")
        return ReadReducedPngImage(pData, nLength, nHintWidth, nHintHeight, pfnPassed, pContext, pFacts, ppPixels,
                                   pszWhy);
    std::string strSizeHint;
    if (bHint)
        strSizeHint = std::to_string(nHintWidth) + "x" + std::to_string(nHintHeight);
    CImagePtr pImage = ReadFirstFrame(pData, nLength, strFormat, bPixels, strSizeHint);
    if (!pImage)
        return false;
    if (!WithinSizeLimits(*pImage)) {
        *pszWhy = g_szTooLarge;
        return false;
    }
    SetFacts(pImage->magick, OwnColumns(*pImage), OwnRows(*pImage), pImage->columns, pImage->rows, pFacts);
    if (bPixels)
        *ppPixels = pImage.release();
    *pszWhy = "";
    return true;
}

bool GetRgba(const void* pPixels, uint8_t* pRgba, size_t nLength) {
    const Image& image = *static_cast<const Image*>(pPixels);
    const size_t nPixels = size_t(image.columns) * size_t(image.rows);
    if (nLength != nPixels * 4)
        return false;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    unsigned int nResult;
    if (image.matte) {
        nResult = DispatchImage(&image, 0, 0, image.columns, image.rows, "RGBA", CharPixel, pRgba, &exception);
    } else {
        // an image without transparency is opaque; its stored opacity values are not to be trusted
        nResult = DispatchImage(&image, 0, 0, image.columns, image.rows, "RGB", CharPixel, pRgba, &exception);
        if (nResult == MagickPass) {
            for (size_t i = nPixels; i-- > 0;) {
                pRgba[i * 4 + 3] = 255;
                pRgba[i * 4 + 2] = pRgba[i * 3 + 2];
                pRgba[i * 4 + 1] = pRgba[i * 3 + 1];
                pRgba[i * 4 + 0] = pRgba[i * 3 + 0];
            }
        }
    }
    DestroyExceptionInfo(&exception);
    return nResult == MagickPass;
}

void Release(void* pPixels) {
    DestroyImageList(static_cast<Image*>(pPixels));
}

bool Scale(void** ppPixels, int32_t nWidth, int32_t nHeight) {
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // a thumbnail samples down to a few times the size first and filters only that: it looks like a
    // full resize at a fraction of the time
    Image* pScaled = ThumbnailImage(static_cast<Image*>(*ppPixels), static_cast<unsigned long>(nWidth),
                                    static_cast<unsigned long>(nHeight), &exception);
    DestroyExceptionInfo(&exception);
    if (pScaled == nullptr)
        return false;
    DestroyImageList(static_cast<Image*>(*ppPixels));
    *ppPixels = pScaled;
    return true;
}

constexpr SImageCodec g_codec = {g_nImageCodecVersion, ReadImage, GetRgba, Release, Scale};

} // namespace

extern "C" __attribute__((visibility("default"))) const SImageCodec* UnquelmImageCodec() {
    InitializeLibraryOnce();
    return &g_codec;
}
