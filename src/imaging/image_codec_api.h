// SPDX-License-Identifier: MIT
// The functions of the image library module, as one table. The core reaches the image library only
// through this table, so that the programs start without loading the library and the dozens of
// libraries it depends on; the module is loaded when the first image is read. A function is added at
// the table's end, and the version raised, whenever the table changes: the loader refuses a module of
// another version.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t g_nImageCodecVersion = 2;

// The one symbol the module exports: a function that initialises the image library (once, whatever
// the thread) and returns the table.
inline constexpr char g_szImageCodecEntry[] = "UnquelmImageCodec";

// What a read learnt about an image.
struct SImageFacts {
    int32_t nWidth = 0; // the image's own size
    int32_t nHeight = 0;
    int32_t nPixelWidth = 0; // the size of the decoded pixels, smaller than the image's when scaled
    int32_t nPixelHeight = 0;
    char szFormat[32] = {}; // the decoder's name of the format ("PNG", "BMP", ...)
};

// Told, while a read goes through the image's bytes in order, that the bytes before nOffset will not be
// read again, so that the caller can let their pages go.
using PfnImageBytesPassed = void (*)(void* pContext, size_t nOffset);

struct SImageCodec {
    uint32_t nVersion;
    // Reads the first frame of the image in [pData, pData + nLength): only its facts when ppPixels is
    // null, else its pixels too, given back as a handle for pfnGetRgba and pfnRelease. When nHintWidth
    // and nHintHeight are positive, a JPEG is decoded at a reduced size no smaller than them, and a PNG
    // row by row into a reduced size no smaller than them (across and down by factors of their own).
    // pfnPassed, when not null, is called with pContext as a read that goes through the bytes in order
    // leaves them behind. True on success; else *pszWhy says why (a text the module keeps for the life of
    // the process).
    bool (*pfnRead)(const void* pData, size_t nLength, int32_t nHintWidth, int32_t nHintHeight,
                    PfnImageBytesPassed pfnPassed, void* pContext, SImageFacts* pFacts, void** ppPixels,
                    const char** pszWhy);
    // Copies the decoded pixels into pRgba as 8-bit R, G, B, A, rows from top to bottom: nLength must be
    // nPixelWidth x nPixelHeight x 4. False when the library cannot give them.
    bool (*pfnGetRgba)(const void* pPixels, uint8_t* pRgba, size_t nLength);
    // Frees what pfnRead gave back in *ppPixels.
    void (*pfnRelease)(void* pPixels);
    // Scales the decoded pixels to nWidth x nHeight, replacing *ppPixels with the scaled ones; false,
    // the pixels then as they were, when the scaling fails.
    bool (*pfnScale)(void** ppPixels, int32_t nWidth, int32_t nHeight);
};

using PfnImageCodecEntry = const SImageCodec* (*)();
