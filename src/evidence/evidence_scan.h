// SPDX-License-Identifier: MIT
// The scan of one piece of evidence: its partition table (MBR, GPT) or a bare file system, every file
// of every file system probed for a payload (allocated and deleted), then carving: the unallocated
// blocks of each file system and every part no file system claims (a partition whose file system
// cannot be opened, space between partitions, the whole stream when nothing opens), or with the whole
// stream asked for, every byte once. A part that cannot be read is told and passed over; the scan
// goes on with the rest.
#pragma once

#include "run_error.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCarrierSource;
class CEvidenceFileSystem;
class CEvidenceImage;

enum class ECarving {
    Unclaimed, // unallocated blocks, and the parts no file system claims
    Whole,     // every byte of the raw stream
    None,
};

enum class EHitLocation { File, Unallocated, Slack };

// What the file system keeps of a file's times (seconds since 1970 UTC), for the times it has.
struct SFileTimes {
    enum { Modified, Accessed, Changed, Created };
    std::array<int64_t, 4> times{};
    std::array<bool, 4> known{};
};

// A payload found in the evidence.
struct SEvidenceHit {
    std::string strId;            // the item's ID (see evidence_item.h)
    int64_t nPartitionOffset = 0; // the volume's first byte in the raw stream; 0 without a partition table
    std::string strFileSystem;    // ntfs, fat, exfat, ext, hfs; empty for a carved hit
    std::string strFsPath;        // the file's path in its file system; empty for a carved hit
    bool bDeleted = false;
    EHitLocation eLocation = EHitLocation::File;
    int64_t nPayloadOffset = -1; // the payload header's first byte in the raw stream; -1 when not known
    SFileTimes times;
    CCarrierSource* pSource = nullptr; // the carrier's bytes, while the hit is handed on
};

const char* LocationWord(EHitLocation eLocation);

// How far a scan has come.
struct SScanProgress {
    int64_t nFiles = 0;    // files probed
    int64_t nCarved = 0;   // bytes searched by carving
    int64_t nToCarve = -1; // the bytes carving searches; -1 before it starts
};

class CEvidenceScan {
public:
    struct SOptions {
        ECarving eCarving = ECarving::Unclaimed;
        unsigned nThreads = 1; // the threads that search while carving
        // learns of the file systems that opened before any is walked
        std::function<void(const std::vector<std::unique_ptr<CEvidenceFileSystem>>&)> fileSystemsFound;
        // learns how far the scan has come, now and then, on the scan's thread
        std::function<void(const SScanProgress&)> progress;
    };
    // Takes a hit; false stops the scan.
    using HitSink = std::function<bool(const SEvidenceHit& hit)>;
    using ErrorSink = std::function<void(const CRunError& error)>;

    CEvidenceScan(const CEvidenceImage& image, SOptions options) : m_image(image), m_options(options) {}

    // False when the sink stopped the scan.
    bool Run(const HitSink& hit, const ErrorSink& error);

private:
    const CEvidenceImage& m_image;
    SOptions m_options;
};
