#include "image_decoder.h"

#include "payload_layout.h"
#include "raw_file.h"

#include <Magick++.h>
// the resource limits are only in the C interface
#include <magick/api.h>

#include <algorithm>
#include <mutex>

namespace {

// Limits that make the decoder refuse an image claiming enormous dimensions before it allocates
// its pixels.
constexpr int64_t g_nMaxImageSide = 65535;
constexpr int64_t g_nMaxImagePixels = 64LL * 1024 * 1024;

void InitializeDecoderOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, g_nMaxImageSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, g_nMaxImageSide);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, g_nMaxImagePixels);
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
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    unsigned int nResult =
        MagickLib::GetMagickFileFormat(static_cast<const unsigned char*>(pData),
                                       std::min<size_t>(nLength, MaxTextExtent), szFormat, sizeof szFormat, &exception);
    MagickLib::DestroyExceptionInfo(&exception);
    return nResult == MagickPass ? std::string(szFormat) : std::string();
}

// Reads the image's own bytes: the whole file, or the part before a payload.
bool ReadImageBytes(const std::string& strPath, std::string& strBytes) {
    CRawFile file;
    if (!file.OpenForReading(strPath))
        return false;
    int64_t nLength = file.Length();
    if (nLength < 0)
        return false;
    int64_t nPayloadSize = ReadPayloadSize(file, nLength);
    if (nPayloadSize > 0)
        nLength -= nPayloadSize;
    try {
        strBytes.resize(static_cast<size_t>(nLength));
    } catch (const std::exception&) {
        // more than the machine can hold: not an image that can be decoded here
        return false;
    }
    return file.Seek(0) && file.ReadExact(strBytes.data(), strBytes.size());
}

// Decodes blob as the given format. Warnings
// (a slightly damaged file that still decodes) do not make the read fail.
std::unique_ptr<Magick::Image> Decode(const Magick::Blob& blob, const char* szFormat) {
    auto pImage = std::make_unique<Magick::Image>();
    try {
        pImage->quiet(true);
        pImage->subImage(0);
        pImage->subRange(1);
        pImage->magick(szFormat);
        pImage->read(blob);
    } catch (const Magick::Warning&) {
        // decoded with a warning: usable when it produced pixels
    } catch (const std::exception&) {
        return nullptr;
    }
    if (pImage->columns() == 0 || pImage->rows() == 0)
        return nullptr;
    return pImage;
}

} // namespace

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

bool CImageDecoder::Load(const std::string& strPath) {
    std::string strBytes;
    if (!ReadImageBytes(strPath, strBytes))
        return false;
    return LoadFromMemory(strBytes.data(), strBytes.size());
}

bool CImageDecoder::LoadFromMemory(const void* pData, size_t nLength) {
    InitializeDecoderOnce();
    m_pImage.reset();
    if (nLength == 0)
        return false;
    // TGA carries no signature, so content that names no format is tried as TGA
    std::string strFormat = DetectFormat(pData, nLength);
    if (strFormat.empty())
        strFormat = "TGA";
    if (!IsAllowedFormat(strFormat))
        return false;
    Magick::Blob blob(pData, nLength);
    auto pImage = Decode(blob, strFormat.c_str());
    if (!pImage)
        return false;
    m_strDecoderFormat = pImage->magick();
    m_nWidth = static_cast<int32_t>(pImage->columns());
    m_nHeight = static_cast<int32_t>(pImage->rows());
    m_nImageType = ImageTypeOfFormat(m_strDecoderFormat);
    m_pImage = std::move(pImage);
    return true;
}

std::vector<uint8_t> CImageDecoder::GetRgba() const {
    std::vector<uint8_t> pixels;
    if (!m_pImage)
        return pixels;
    const size_t nPixels = size_t(m_nWidth) * size_t(m_nHeight);
    pixels.resize(nPixels * 4);
    try {
        if (m_pImage->matte()) {
            m_pImage->write(0, 0, m_nWidth, m_nHeight, "RGBA", Magick::CharPixel, pixels.data());
        } else {
            // an image without transparency is opaque; its stored opacity values are not to be trusted
            m_pImage->write(0, 0, m_nWidth, m_nHeight, "RGB", Magick::CharPixel, pixels.data());
            for (size_t i = nPixels; i-- > 0;) {
                pixels[i * 4 + 3] = 255;
                pixels[i * 4 + 2] = pixels[i * 3 + 2];
                pixels[i * 4 + 1] = pixels[i * 3 + 1];
                pixels[i * 4 + 0] = pixels[i * 3 + 0];
            }
        }
    } catch (const std::exception&) {
        pixels.clear();
    }
    return pixels;
}
