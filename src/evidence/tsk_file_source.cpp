// SPDX-License-Identifier: MIT
#include "tsk_file_source.h"

#include "tsk_read_loop.h"

#include <algorithm>

int64_t CTskFileSource::Length() {
    // A file without metadata has no known size; -1 marks it, and ReadAt then fails as well.
    if (m_pFile == nullptr || m_pFile->meta == nullptr)
        return -1;
    return static_cast<int64_t>(m_pFile->meta->size);
}

int64_t CTskFileSource::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    const int64_t nLength = Length();
    if (nLength < 0 || nOffset < 0)
        return -1;
    if (nOffset >= nLength)
        return 0;
    nCount = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nCount), nLength - nOffset));
    // The library may return fewer bytes than asked; each call resumes nDone bytes past nOffset,
    // into the buffer at the same distance.
    return ReadUntilDone(nCount, [&](size_t nDone, size_t nLeft) {
        return tsk_fs_file_read(m_pFile, nOffset + static_cast<int64_t>(nDone), static_cast<char*>(pBuffer) + nDone,
                                nLeft, TSK_FS_FILE_READ_FLAG_NONE);
    });
}
