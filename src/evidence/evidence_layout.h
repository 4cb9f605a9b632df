// SPDX-License-Identifier: MIT
// How a piece of evidence is laid out: its partition table (MBR, GPT) or a bare file system, the file
// systems that open, every volume's bytes, and the bytes that no opened file system claims (a
// partition whose file system does not open, space between partitions or after a bare file system,
// the whole stream when neither a partition table nor a file system is there).
#pragma once

#include "byte_range.h"
#include "evidence_file_system.h"
#include "run_error.h"

#include <functional>
#include <memory>
#include <vector>

class CEvidenceImage;

class CEvidenceLayout {
public:
    using ErrorSink = std::function<void(const CRunError& error)>;

    // Opens what image holds; a part that cannot be read is told to error. bWholeCarved: every byte is
    // carved anyway, so a stream without a partition table or file system is no failure.
    void Find(const CEvidenceImage& image, const ErrorSink& error, bool bWholeCarved = false);

    // True when image holds a partition table or a file system that opens: a disk image rather than
    // some other file.
    static bool Exists(const CEvidenceImage& image);

    std::vector<std::unique_ptr<CEvidenceFileSystem>> fileSystems;
    std::vector<SByteRange> volumes;   // every volume's bytes, for the partition offset of a carved hit
    std::vector<SByteRange> unclaimed; // bytes that no opened file system claims
};
