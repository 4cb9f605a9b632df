// SPDX-License-Identifier: MIT
// The temporary archive's bytes mapped once, so that each worker unpacking its entries reads them
// through a libzip reader of its own (a reader is not to be shared between threads).
#pragma once

#include "mapped_region.h"
#include "zip_handles.h"

#include <cstdint>

class CRawFile;

class CMappedArchive {
public:
    // Maps the whole of file; false when it is empty or cannot be mapped.
    bool Map(const CRawFile& file);
    bool IsMapped() const { return m_region.Data() != nullptr; }
    // Drops the process's pages that lie wholly inside nLength bytes from nOffset: an unpacked entry's
    // bytes leave the process (they stay in the page cache, and come back if touched), so memory stays
    // flat however large the archive.
    void Release(uint64_t nOffset, uint64_t nLength) const;
    // A new reader of the mapped archive; null when it cannot be opened.
    CZipArchive Open() const;

private:
    CMappedRegion m_region;
};
