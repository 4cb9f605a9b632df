// SPDX-License-Identifier: MIT
// The search for the payload trailer's signature ("RT5093", in any case) over ranges of the evidence's
// raw stream, in large pieces, each overlapping the one before by 10 bytes so that a trailer across
// their boundary is seen whole. A raw image (its segments, when split) is mapped and its pieces
// searched in place on several threads, each piece's pages let go behind; any other image (E01) is
// read in order by one thread while the others search what it read.
#pragma once

#include "byte_range.h"
#include "run_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CEvidenceImage;

// The offsets (from pBytes) of every signature in the nCount bytes, in order.
void FindTrailerSignatures(const unsigned char* pBytes, size_t nCount, std::vector<size_t>& offsets);

class CSignatureSearch {
public:
    // image outlives the search; nThreads: how many threads search (1: the reading thread alone).
    CSignatureSearch(const CEvidenceImage& image, unsigned nThreads) : m_image(image), m_nThreads(nThreads) {}

    // Learns how many bytes have been searched, now and then, on the thread that called Search.
    void SetProgress(std::function<void(int64_t nSearched)> progress) { m_progress = std::move(progress); }

    // Searches the ranges (in order, not overlapping) and gives the raw stream's offset of each
    // signature found, in order. A part that cannot be read is told to error and passed over.
    std::vector<int64_t> Search(const std::vector<SByteRange>& ranges,
                                const std::function<void(const CRunError&)>& error);

    // How many bytes one read takes.
    static constexpr size_t g_nReadSize = 4 << 20;
    // How far each read goes back into the one before: a trailer's signature and payload size.
    static constexpr size_t g_nOverlap = 10;

private:
    using ErrorSink = std::function<void(const CRunError&)>;
    // The search through the image layer's reads; false when the image cannot be mapped.
    std::vector<int64_t> SearchRead(const std::vector<SByteRange>& ranges, const ErrorSink& error);
    // The search in place in the mapped file.
    bool SearchMapped(const std::vector<SByteRange>& ranges, const ErrorSink& error, std::vector<int64_t>& hits);

    const CEvidenceImage& m_image;
    unsigned m_nThreads;
    std::function<void(int64_t nSearched)> m_progress;
};
