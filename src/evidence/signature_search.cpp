// SPDX-License-Identifier: MIT
#include "signature_search.h"

#include "evidence_image.h"
#include "mapped_region.h"
#include "payload_layout.h"
#include "raw_file.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

void FindTrailerSignatures(const unsigned char* pBytes, size_t nCount, std::vector<size_t>& offsets) {
    // the signature's last four characters are digits, which have no case: they are searched, the two
    // letters before them checked
    static constexpr char szDigits[] = "5093";
    static_assert(sizeof g_szPayloadSignature == 7 && g_szPayloadSignature[0] == 'R' && g_szPayloadSignature[1] == 'T');
    if (nCount < g_nSignatureSize)
        return;
    const unsigned char* p = pBytes + 2;
    const unsigned char* pEnd = pBytes + nCount;
    while (p + 4 <= pEnd) {
        const void* pFound = memmem(p, static_cast<size_t>(pEnd - p), szDigits, 4);
        if (pFound == nullptr)
            break;
        const auto* q = static_cast<const unsigned char*>(pFound);
        if ((q[-2] | 0x20) == 'r' && (q[-1] | 0x20) == 't')
            offsets.push_back(static_cast<size_t>(q - 2 - pBytes));
        p = q + 1;
    }
}

namespace {

constexpr int64_t g_nSectorSize = 512;
constexpr unsigned g_nMaxMappedSearchers = 16;

// One read: the bytes [nReadStart, nEnd) of the raw stream, of which those from nNewStart on were not
// in the read before.
struct SBlock {
    int64_t nReadStart = 0;
    int64_t nNewStart = 0;
    int64_t nEnd = 0;
    std::unique_ptr<unsigned char[]> pBytes;
    size_t nIndex = 0;
};

// The signatures that start in a block's new part (its bytes at pBytes); those further back were the
// block before's.
std::vector<int64_t> SearchBytes(const SBlock& block, const unsigned char* pBytes) {
    std::vector<size_t> offsets;
    FindTrailerSignatures(pBytes, static_cast<size_t>(block.nEnd - block.nReadStart), offsets);
    std::vector<int64_t> hits;
    // a signature that ends in the new part was not complete in the block before
    for (size_t nOffset : offsets) {
        const int64_t nHit = block.nReadStart + static_cast<int64_t>(nOffset);
        if (nHit + g_nSignatureSize > block.nNewStart)
            hits.push_back(nHit);
    }
    return hits;
}

} // namespace

std::vector<int64_t> CSignatureSearch::Search(const std::vector<SByteRange>& ranges, const ErrorSink& error) {
    std::vector<int64_t> hits;
    if (m_image.IsRaw() && SearchMapped(ranges, error, hits))
        return hits;
    return SearchRead(ranges, error);
}

bool CSignatureSearch::SearchMapped(const std::vector<SByteRange>& ranges, const ErrorSink& error,
                                    std::vector<int64_t>& hits) {
    // every segment mapped, where in the raw stream it starts
    struct SSegment {
        int64_t nStart = 0;
        CMappedRegion region;
    };
    const std::vector<std::string> paths = m_image.SegmentPaths();
    std::vector<SSegment> segments(paths.size());
    int64_t nStart = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        CRawFile file;
        if (!file.OpenForReading(paths[i]) || file.Length() <= 0 || !segments[i].region.Map(file, file.Length()))
            return false;
        segments[i].nStart = nStart;
        nStart += file.Length();
    }
    if (segments.empty() || nStart != m_image.Size())
        return false;
    auto segmentOf = [&](int64_t nOffset) -> SSegment& {
        auto it = std::upper_bound(segments.begin(), segments.end(), nOffset,
                                   [](int64_t n, const SSegment& segment) { return n < segment.nStart; });
        return *std::prev(it);
    };
    // the pieces: their new parts, in order, none across the end of a segment
    std::vector<SByteRange> pieces;
    for (const SByteRange& range : ranges)
        for (int64_t nNew = range.nStart; nNew < range.nEnd;) {
            const SSegment& segment = segmentOf(nNew);
            const int64_t nSegmentEnd = segment.nStart + static_cast<int64_t>(segment.region.Length());
            const int64_t nEnd = std::min({range.nEnd, nNew + static_cast<int64_t>(g_nReadSize), nSegmentEnd});
            pieces.push_back({nNew, nEnd});
            nNew = nEnd;
        }
    std::vector<std::vector<int64_t>> results(pieces.size());
    std::atomic<size_t> nNext{0};
    std::atomic<int64_t> nSearched{0};
    auto work = [&](bool bTells) {
        for (size_t i; (i = nNext.fetch_add(1)) < pieces.size();) {
            const SByteRange& piece = pieces[i];
            SSegment& segment = segmentOf(piece.nStart);
            const auto* pSegment = static_cast<const unsigned char*>(segment.region.Data());
            // the piece reaches back into the one before it within its range and its segment; a
            // signature across the start of a segment is looked for in the bytes on both sides of it
            const bool bJoined = i > 0 && pieces[i - 1].nEnd == piece.nStart;
            const bool bSegmentStart = piece.nStart == segment.nStart;
            SBlock block;
            block.nNewStart = piece.nStart;
            block.nReadStart =
                bJoined && !bSegmentStart ? piece.nStart - static_cast<int64_t>(g_nOverlap) : piece.nStart;
            block.nEnd = piece.nEnd;
            results[i] = SearchBytes(block, pSegment + (block.nReadStart - segment.nStart));
            if (bJoined && bSegmentStart) {
                SBlock across;
                across.nNewStart = piece.nStart;
                across.nReadStart = piece.nStart - static_cast<int64_t>(g_nOverlap);
                across.nEnd = std::min(piece.nEnd, piece.nStart + static_cast<int64_t>(g_nOverlap));
                std::vector<unsigned char> bytes(static_cast<size_t>(across.nEnd - across.nReadStart));
                if (m_image.ReadAt(across.nReadStart, bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()))
                    for (int64_t nHit : SearchBytes(across, bytes.data()))
                        // those that start in this segment are the piece's own
                        if (nHit < piece.nStart)
                            results[i].insert(results[i].begin(), nHit);
            }
            segment.region.ReleaseWithin(static_cast<size_t>(piece.nStart - segment.nStart),
                                         static_cast<size_t>(piece.Length()));
            const int64_t nDone = nSearched += piece.Length();
            if (bTells && m_progress)
                m_progress(nDone);
        }
    };
    // each searcher holds one piece's pages at a time: a bound on them bounds the memory
    const unsigned nSearchers = std::min(m_nThreads, g_nMaxMappedSearchers);
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < nSearchers; ++i)
        workers.emplace_back(work, false);
    work(true);
    for (auto& worker : workers)
        worker.join();
    if (m_progress)
        m_progress(nSearched);
    for (const SSegment& segment : segments)
        if (segment.region.WasCut())
            error({ERunError::ReadFailed, m_image.Path(), 0, "the evidence was cut short while it was searched"});
    for (auto& part : results)
        hits.insert(hits.end(), part.begin(), part.end());
    return true;
}

std::vector<int64_t> CSignatureSearch::SearchRead(const std::vector<SByteRange>& ranges, const ErrorSink& error) {
    std::vector<std::vector<int64_t>> results;
    std::mutex mutex;
    // the searchers wait for work, the reading thread for a buffer to read into
    std::condition_variable workQueued;
    std::condition_variable bufferFree;
    std::deque<SBlock> queue;
    std::vector<std::unique_ptr<unsigned char[]>> spare;
    bool bDone = false;
    const unsigned nWorkers = m_nThreads > 1 ? m_nThreads : 0;
    // a reading thread and its searchers keep this many reads in memory at most
    const size_t nBuffers = std::min<size_t>(nWorkers, 8) + 2;

    auto finish = [&](SBlock block, std::vector<int64_t> hits) {
        std::lock_guard lock(mutex);
        results[block.nIndex] = std::move(hits);
        spare.push_back(std::move(block.pBytes));
        bufferFree.notify_one();
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < nWorkers; ++i)
        workers.emplace_back([&] {
            for (;;) {
                SBlock block;
                {
                    std::unique_lock lock(mutex);
                    workQueued.wait(lock, [&] { return !queue.empty() || bDone; });
                    if (queue.empty())
                        return;
                    block = std::move(queue.front());
                    queue.pop_front();
                }
                std::vector<int64_t> hits = SearchBytes(block, block.pBytes.get());
                finish(std::move(block), std::move(hits));
            }
        });

    size_t nAllocated = 0;
    int64_t nPassed = 0;
    for (const SByteRange& range : ranges) {
        for (int64_t nNew = range.nStart; nNew < range.nEnd;) {
            SBlock block;
            block.nNewStart = nNew;
            // reads start on a sector boundary where they can: the image layer reads those without a copy
            // of its own
            const int64_t nBack = nNew - static_cast<int64_t>(g_nOverlap);
            block.nReadStart = std::max(range.nStart, nBack - (nBack % g_nSectorSize + g_nSectorSize) % g_nSectorSize);
            block.nEnd = std::min(range.nEnd, block.nReadStart + static_cast<int64_t>(g_nReadSize));
            nNew = block.nEnd;
            {
                std::unique_lock lock(mutex);
                bufferFree.wait(lock, [&] { return !spare.empty() || nAllocated < nBuffers; });
                if (!spare.empty()) {
                    block.pBytes = std::move(spare.back());
                    spare.pop_back();
                }
                block.nIndex = results.size();
                results.emplace_back();
            }
            if (!block.pBytes) {
                block.pBytes.reset(new unsigned char[g_nReadSize]);
                ++nAllocated;
            }
            const int64_t nWanted = block.nEnd - block.nReadStart;
            const int64_t nRead = m_image.ReadAt(block.nReadStart, block.pBytes.get(), static_cast<size_t>(nWanted));
            if (nRead != nWanted) {
                error({ERunError::ReadFailed, m_image.Path(), 0,
                       "bytes " + std::to_string(block.nReadStart) + " to " + std::to_string(block.nEnd) +
                           " cannot be read; they were not searched"});
                std::lock_guard lock(mutex);
                spare.push_back(std::move(block.pBytes));
                continue;
            }
            nPassed += block.nEnd - block.nNewStart;
            if (m_progress)
                m_progress(nPassed);
            if (nWorkers == 0) {
                std::vector<int64_t> hits = SearchBytes(block, block.pBytes.get());
                finish(std::move(block), std::move(hits));
            } else {
                {
                    std::lock_guard lock(mutex);
                    queue.push_back(std::move(block));
                }
                workQueued.notify_one();
            }
        }
    }
    {
        std::lock_guard lock(mutex);
        bDone = true;
        workQueued.notify_all();
    }
    for (auto& worker : workers)
        worker.join();
    std::vector<int64_t> hits;
    for (auto& part : results)
        hits.insert(hits.end(), part.begin(), part.end());
    return hits;
}
