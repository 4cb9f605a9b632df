// SPDX-License-Identifier: MIT
// The first bytes of an open file mapped read-only into memory, unmapped when the object goes away.
// Nothing is read until a page is touched, so a decoder that reads only a header of a large file costs
// only the pages it reads.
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

    const void* Data() const { return m_pData; }
    size_t Length() const { return m_nLength; }
    int LastError() const { return m_nLastError; }

private:
    void* m_pData = nullptr;
    size_t m_nLength = 0;
    int m_nLastError = 0;
};
