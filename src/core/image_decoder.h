// SPDX-License-Identifier: MIT
// Reads a carrier image: the format is recognised from the content, and only the image's own bytes are
// given to the decoder, the payload left out. Those bytes are mapped from the file and handed over as
// they are, never copied or read whole. Ping learns the size and format without decoding a pixel (the
// probe); Load decodes the pixels (the preview), a JPEG at a reduced size when a size hint allows it.
// The decoding is done by the image library module (GraphicsMagick), loaded on the first read; when it
// cannot be loaded, every read fails as no image, saying so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CImageCodecLoader;
struct CRunError;
struct SImageCodec;

class CImageDecoder {
public:
    // Decodes with this program's image library module.
    CImageDecoder();
    // Decodes with the module of the given loader, which outlives the decoder.
    explicit CImageDecoder(CImageCodecLoader& loader);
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

    // Lets Load decode a JPEG or a PNG at a reduced size that is still at least nWidth x nHeight: libjpeg
    // scales a JPEG by 1/2, 1/4 or 1/8 while decoding; a PNG is decoded a row at a time, each averaged
    // into the reduced pixels as it comes, across and down by whole factors of their own (its pixels then
    // need not keep the image's proportions). 0 x 0, the default, decodes every pixel. Other formats are
    // always decoded in full.
    void SetSizeHint(int32_t nWidth, int32_t nHeight);

    // True after a successful Load (pixels are held); a successful Ping holds none.
    bool IsValid() const { return m_pPixels != nullptr; }
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    // 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 6 TIFF, 7 TGA, 8 PCX; 0 for a format name outside these.
    int32_t ImageType() const { return m_nImageType; }
    // The decoder's own name of the format ("PNG", "BMP3", ...).
    const std::string& DecoderFormat() const { return m_strDecoderFormat; }

    // The size of the decoded pixels: Width() x Height() unless a size hint reduced them.
    int32_t PixelWidth() const { return m_nPixelWidth; }
    int32_t PixelHeight() const { return m_nPixelHeight; }
    // The decoded pixels, PixelWidth() x PixelHeight(), 8-bit R, G, B, A per pixel, rows from top to
    // bottom; empty when not valid.
    std::vector<uint8_t> GetRgba() const;
    // Scales the decoded pixels to nWidth x nHeight inside the decoder, so that GetRgba exports no more
    // than that (a large image is never copied out at full size); false when none are held or the
    // scaling fails, the pixels then as they were. Width() and Height() stay the image's own.
    bool ScalePixels(int32_t nWidth, int32_t nHeight);

    // The image type code for a decoder format name.
    static int32_t ImageTypeOfFormat(const std::string& strDecoderFormat);

private:
    struct SPixels;
    // Reads the image's bytes: only its facts when bPixels is false; empty strWhy after a success.
    // pfnPassed (with pContext) learns how far a read going through the bytes in order has come.
    bool Read(const void* pData, size_t nLength, bool bPixels, std::string& strWhy,
              void (*pfnPassed)(void*, size_t) = nullptr, void* pContext = nullptr);
    bool ReadFile(const std::string& strPath, bool bPixels, CRunError* pError);

    CImageCodecLoader* m_pLoader;
    std::unique_ptr<SPixels> m_pPixels;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPixelWidth = 0;
    int32_t m_nPixelHeight = 0;
    int32_t m_nImageType = -1;
    std::string m_strDecoderFormat;
    int32_t m_nHintWidth = 0;
    int32_t m_nHintHeight = 0;
};
