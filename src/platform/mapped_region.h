// SPDX-License-Identifier: MIT
// The first bytes of an open file mapped read-only into memory, unmapped when the object goes away.
// Nothing is read until a page is touched, so a decoder that reads only a header of a large file costs
// only the pages it reads.
//
// Another program may cut the file short while it is mapped. A read of a page wholly past the new end
// would raise SIGBUS (on Windows an in-page error, where the file cannot be cut while it is mapped);
// the handler that Map installs turns it into zeros instead, from that page to the end of the
// mapping, and marks the region as cut, so the reader finds out (WasCut) and fails. Bytes past the
// new end inside its last page read as zeros without any signal: only comparing the file's length
// with what was read tells.
#pragma once

#include <cstddef>
#include <cstdint>

class CRawFile;

class CMappedRegion {
public:
    CMappedRegion() = default;
    ~CMappedRegion();
    CMappedRegion(const CMappedRegion&) = delete;
    CMappedRegion& operator=(const CMappedRegion&) = delete;

    // Maps the first nLength bytes of file (nLength > 0); false, with errno in LastError(), when the
    // mapping cannot be made. The mapping stays valid after the file is closed.
    bool Map(const CRawFile& file, int64_t nLength);
    void Unmap();
    // Tells the kernel the pages will be read once, in order.
    void AdviseSequential() const;
    // Drops the process's pages of nLength bytes from nOffset (both multiples of the page size); they
    // are read again from the file if touched.
    void Release(size_t nOffset, size_t nLength) const;
    // The same for the pages that lie wholly inside nLength bytes from nOffset (any offsets): a page
    // the range shares with its neighbours stays.
    void ReleaseWithin(size_t nOffset, size_t nLength) const;

    // True when a read fell past the end of the file: the bytes read from there on are zeros.
    bool WasCut() const;

    const void* Data() const { return m_pData; }
    size_t Length() const { return m_nLength; }
    int LastError() const { return m_nLastError; }

private:
    // The system's side (mapped_region_posix.cpp, mapped_region_win32.cpp): maps and guards the first
    // nLength bytes of the open file, as Map says; the size of a page.
    bool MapFile(const CRawFile& file, size_t nLength);
    static size_t PageSize();

    void* m_pData = nullptr;
    size_t m_nLength = 0;
    int m_nLastError = 0;
    // the region's entry among the guarded mappings the handler looks at
    int m_nGuard = -1;
};

// Installs the SIGBUS handler of the mappings (Map does so too) and gives the line it writes to standard
// error for any other bus error: that one still removes the unfinished files (see unfinished_files.h)
// and ends the process as the signal would. szMessage may be null, and must outlive the process.
void HandleBusErrors(const char* szMessage);
