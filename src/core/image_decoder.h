// Reads a carrier image with GraphicsMagick: the format is recognised from the content, and only the
// image's own bytes are given to the decoder, the payload left out. Those bytes are mapped from the file
// and handed over as they are, never copied or read whole. Ping learns the size and format without
// decoding a pixel (the probe); Load decodes the pixels (the preview).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CRunError;

class CImageDecoder {
public:
    CImageDecoder();
    ~CImageDecoder();
    CImageDecoder(const CImageDecoder&) = delete;
    CImageDecoder& operator=(const CImageDecoder&) = delete;

    // Learns the format, width and height of the image in the file at path without decoding its
    // pixels; false when it is no image this decoder reads, with *pError (when given) saying why.
    bool Ping(const std::string& strPath, CRunError* pError = nullptr);
    // Decodes the image in the file at path; false when it is no image this decoder can read.
    bool Load(const std::string& strPath, CRunError* pError = nullptr);
    // The same for an image held in memory.
    bool PingFromMemory(const void* pData, size_t nLength);
    bool LoadFromMemory(const void* pData, size_t nLength);

    // True after a successful Load (pixels are held); a successful Ping holds none.
    bool IsValid() const { return m_pPixels != nullptr; }
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    // 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 6 TIFF, 7 TGA, 8 PCX; 0 for any other format the decoder reads.
    int32_t ImageType() const { return m_nImageType; }
    // The decoder's own name of the format ("PNG", "BMP3", ...).
    const std::string& DecoderFormat() const { return m_strDecoderFormat; }

    // The decoded pixels, 8-bit R, G, B, A per pixel, rows from top to bottom; empty when not valid.
    std::vector<uint8_t> GetRgba() const;

    // The image type code for a decoder format name.
    static int32_t ImageTypeOfFormat(const std::string& strDecoderFormat);

private:
    struct SPixels;
    // Reads the image's bytes: only its facts when bPixels is false; empty strWhy after a success.
    bool Read(const void* pData, size_t nLength, bool bPixels, std::string& strWhy);
    bool ReadFile(const std::string& strPath, bool bPixels, CRunError* pError);

    std::unique_ptr<SPixels> m_pPixels;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nImageType = -1;
    std::string m_strDecoderFormat;
};
