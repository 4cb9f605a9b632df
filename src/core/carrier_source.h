// SPDX-License-Identifier: MIT
// Where the probe reads a carrier's bytes from: a file on disk, a file inside a disk image, or a range
// of a disk image's raw stream. The probe reads only by position, so any of them serves.
#pragma once

#include <cstddef>
#include <cstdint>

class CCarrierSource {
public:
    virtual ~CCarrierSource() = default;

    // The carrier's length in bytes, or -1 when it cannot be had.
    virtual int64_t Length() = 0;
    // Reads up to nCount bytes from nOffset on; returns how many arrived (fewer only at the end), or -1
    // after a failing read.
    virtual int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) = 0;

    // True when all nCount bytes at nOffset arrived.
    bool ReadExactAt(int64_t nOffset, void* pBuffer, size_t nCount) {
        return ReadAt(nOffset, pBuffer, nCount) == static_cast<int64_t>(nCount);
    }
};
