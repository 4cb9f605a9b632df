// SPDX-License-Identifier: MIT
// A carrier on disk, read through an open raw file.
#pragma once

#include "carrier_source.h"

class CRawFile;

class CRawFileSource : public CCarrierSource {
public:
    // file stays open, and outlives the source.
    explicit CRawFileSource(CRawFile& file) : m_file(file) {}

    int64_t Length() override;
    int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) override;

private:
    CRawFile& m_file;
};
