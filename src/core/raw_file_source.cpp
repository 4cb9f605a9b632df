// SPDX-License-Identifier: MIT
#include "raw_file_source.h"

#include "raw_file.h"

// Asks the wrapped raw file for its length; the source adds nothing to it.
int64_t CRawFileSource::Length() {
    return m_file.Length();
}

// The source keeps no position of its own, so each read names its offset and goes straight to the
// raw file.
int64_t CRawFileSource::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    return m_file.ReadAt(nOffset, pBuffer, nCount);
}
