// SPDX-License-Identifier: MIT
// A file inside a file system of the evidence, read through the file system's own runs
// (tsk_fs_file_read), so that a resident, fragmented or sparse file reads as the file it is.
#pragma once

#include "carrier_source.h"

#include <tsk/libtsk.h>

class CTskFileSource : public CCarrierSource {
public:
    // pFile stays open, and outlives the source.
    explicit CTskFileSource(TSK_FS_FILE* pFile) : m_pFile(pFile) {}

    int64_t Length() override;
    int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) override;

private:
    TSK_FS_FILE* m_pFile;
};
