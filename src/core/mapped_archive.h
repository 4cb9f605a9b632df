// SPDX-License-Identifier: MIT
// The temporary archive's bytes mapped once, so that each worker unpacking its entries reads them
// through a libzip reader of its own (a reader is not to be shared between threads).
#pragma once

#include "mapped_region.h"
#include "zip_handles.h"

#include <cstdint>
#include <string>

class CRawFile;

class CMappedArchive {
public:
    // Maps the whole of file (an empty file maps to nothing); false, with the system's reason in
    // LastError(), when it cannot be mapped.
    bool Map(const CRawFile& file);
    bool IsMapped() const { return m_region.Data() != nullptr; }
    int LastError() const { return m_nLastError; }
    // Drops the process's pages that lie wholly inside nLength bytes from nOffset: an unpacked entry's
    // bytes leave the process (they stay in the page cache, and come back if touched), so memory stays
    // flat however large the archive.
    void Release(uint64_t nOffset, uint64_t nLength) const;
    // A new reader of the mapped archive; null when it cannot be opened, with libzip's description in
    // *pstrError when that is given.
    CZipArchive Open(std::string* pstrError = nullptr) const;

private:
    CMappedRegion m_region;
    int m_nLastError = 0;
};
