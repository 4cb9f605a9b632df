// SPDX-License-Identifier: MIT
// The search for the payload trailer's signature ("RT5093", in any case) over ranges of the evidence's
// raw stream: large reads in order, each overlapping the one before by 10 bytes so that a trailer
// across their boundary is seen whole, searched on several threads while the next part is read.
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

    // Learns how many bytes have been searched so far.
    using Progress = std::function<void(int64_t nBytes)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Searches the ranges (in order, not overlapping) and gives the raw stream's offset of each
    // signature found, in order. A part that cannot be read is told to error and passed over.
    std::vector<int64_t> Search(const std::vector<SByteRange>& ranges,
                                const std::function<void(const CRunError&)>& error);

    // How many bytes one read takes.
    static constexpr size_t g_nReadSize = 4 << 20;
    // How far each read goes back into the one before: a trailer's signature and payload size.
    static constexpr size_t g_nOverlap = 10;

private:
    const CEvidenceImage& m_image;
    unsigned m_nThreads;
    Progress m_progress;
};
