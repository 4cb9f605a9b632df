// SPDX-License-Identifier: MIT
#include "carved_hit_check.h"

#include "evidence_image.h"
#include "payload_layout.h"
#include "quelm_project.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int64_t g_nSectorSize = 512;

bool ReadExact(const CEvidenceImage& image, int64_t nOffset, void* pBuffer, size_t nCount) {
    return image.ReadAt(nOffset, pBuffer, nCount) == static_cast<int64_t>(nCount);
}

// The file streams from nPosition on, one per stream, walk chunk by chunk exactly to nTrailer.
bool StreamsReachTrailer(const CEvidenceImage& image, int64_t nPosition, int64_t nTrailer, unsigned nStreams) {
    for (unsigned i = 0; i < nStreams; ++i) {
        unsigned char aCount[2];
        if (nPosition + 2 > nTrailer || !ReadExact(image, nPosition, aCount, 2))
            return false;
        nPosition += 2;
        for (unsigned nChunks = ReadBE16(aCount); nChunks > 0; --nChunks) {
            unsigned char aLength[4];
            if (nPosition + 4 > nTrailer || !ReadExact(image, nPosition, aLength, 4))
                return false;
            const int32_t nLength = ReadBE32(aLength);
            if (nLength < 0)
                return false;
            nPosition += 4 + int64_t{nLength};
            if (nPosition > nTrailer)
                return false;
        }
    }
    return nPosition == nTrailer;
}

// A PNG starting at nStart whose chunks end with IEND exactly at nEnd.
bool PngEndsAt(const CEvidenceImage& image, int64_t nStart, int64_t nEnd) {
    int64_t nPosition = nStart + 8;
    while (nPosition + 12 <= nEnd) {
        unsigned char aChunk[8];
        if (!ReadExact(image, nPosition, aChunk, 8))
            return false;
        const int64_t nLength = static_cast<uint32_t>(ReadBE32(aChunk));
        nPosition += 12 + nLength;
        if (std::memcmp(aChunk + 4, "IEND", 4) == 0)
            return nPosition == nEnd;
    }
    return false;
}

// What the bytes just before the payload say of the image that may end there.
struct SImageEnd {
    bool bPng = false;  // an IEND chunk
    bool bJpeg = false; // an end-of-image marker
    bool bGif = false;  // a trailer byte
};

SImageEnd ReadImageEnd(const CEvidenceImage& image, int64_t nPayloadStart) {
    SImageEnd end;
    static const unsigned char aIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    unsigned char aTail[12];
    if (nPayloadStart < 12 || !ReadExact(image, nPayloadStart - 12, aTail, 12))
        return end;
    end.bPng = std::memcmp(aTail, aIend, 12) == 0;
    end.bJpeg = aTail[10] == 0xFF && aTail[11] == 0xD9;
    end.bGif = aTail[11] == 0x3B;
    return end;
}

// Whether an image starting at nStart (bytes: its first ones) ends at nPayloadStart.
bool StartsImageEndingAt(const CEvidenceImage& image, const unsigned char* pBytes, int64_t nStart,
                         int64_t nPayloadStart, const SImageEnd& end) {
    static const unsigned char aPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (end.bPng && std::memcmp(pBytes, aPng, 8) == 0)
        return PngEndsAt(image, nStart, nPayloadStart);
    if (pBytes[0] == 'B' && pBytes[1] == 'M') {
        const uint32_t nLength =
            uint32_t{pBytes[2]} | uint32_t{pBytes[3]} << 8 | uint32_t{pBytes[4]} << 16 | uint32_t{pBytes[5]} << 24;
        if (nStart + int64_t{nLength} == nPayloadStart)
            return true;
    }
    if (end.bJpeg && pBytes[0] == 0xFF && pBytes[1] == 0xD8 && pBytes[2] == 0xFF)
        return true;
    if (end.bGif && (std::memcmp(pBytes, "GIF87a", 6) == 0 || std::memcmp(pBytes, "GIF89a", 6) == 0))
        return true;
    return std::memcmp(pBytes, "II*\0", 4) == 0 || std::memcmp(pBytes, "MM\0*", 4) == 0;
}

// The nearest sector boundary before the payload where an image starts that ends at the payload;
// nPayloadStart when there is none within reach.
int64_t FindCarrierStart(const CEvidenceImage& image, int64_t nPayloadStart) {
    const SImageEnd end = ReadImageEnd(image, nPayloadStart);
    const int64_t nLowest = std::max<int64_t>(0, nPayloadStart - g_nCarrierStartReach);
    constexpr int64_t nWindow = int64_t{1} << 20;
    std::vector<unsigned char> window(static_cast<size_t>(nWindow) + 16);
    // the sector boundaries before the payload, nearest first, a window of them at a time
    int64_t nCandidate = (nPayloadStart - 1) / g_nSectorSize * g_nSectorSize;
    while (nCandidate >= nLowest) {
        const int64_t nWindowStart =
            std::max(nLowest / g_nSectorSize * g_nSectorSize, nCandidate - nWindow + g_nSectorSize);
        const int64_t nWanted = nCandidate + 16 - nWindowStart;
        const int64_t nRead = image.ReadAt(nWindowStart, window.data(), static_cast<size_t>(nWanted));
        if (nRead < nWanted)
            std::fill(window.begin() + std::max<int64_t>(nRead, 0), window.end(), 0);
        for (; nCandidate >= nWindowStart; nCandidate -= g_nSectorSize)
            if (StartsImageEndingAt(image, window.data() + (nCandidate - nWindowStart), nCandidate, nPayloadStart, end))
                return nCandidate;
    }
    return nPayloadStart;
}

} // namespace

bool CheckCarvedHit(const CEvidenceImage& image, int64_t nSignature, SCarvedCarrier& carrier) {
    unsigned char aTrailer[g_nTrailerSize];
    if (!ReadExact(image, nSignature, aTrailer, sizeof aTrailer))
        return false;
    const int32_t nPayloadSize = ReadBE32(aTrailer + g_nSignatureSize);
    const int64_t nEnd = nSignature + g_nTrailerSize;
    // the smallest payload is a header of its fixed fields and the trailer
    if (nPayloadSize < static_cast<int32_t>(g_nMinHeaderLength) + g_nTrailerSize || nPayloadSize > nEnd)
        return false;
    const int64_t nPayloadStart = nEnd - nPayloadSize;
    unsigned char aLength[4];
    if (!ReadExact(image, nPayloadStart, aLength, 4))
        return false;
    const uint32_t nHeaderLength = static_cast<uint32_t>(ReadBE32(aLength));
    if (nHeaderLength < g_nMinHeaderLength || int64_t{nHeaderLength} > nPayloadSize - g_nTrailerSize)
        return false;
    std::unique_ptr<unsigned char[]> pHeader(new (std::nothrow) unsigned char[size_t{nHeaderLength} + 1]);
    if (!pHeader || !ReadExact(image, nPayloadStart, pHeader.get(), nHeaderLength))
        return false;
    pHeader[nHeaderLength] = 0;
    CQuelmProject project;
    if (!project.ParseHeader(pHeader.get(), nHeaderLength))
        return false;
    const unsigned nStreams =
        project.m_bPayloadCompressed != 0 ? 1u : static_cast<unsigned>(project.m_arrPayloadFiles.size());
    if (!StreamsReachTrailer(image, nPayloadStart + nHeaderLength, nSignature, nStreams))
        return false;
    carrier = {FindCarrierStart(image, nPayloadStart), nPayloadStart, nEnd};
    return true;
}
