// SPDX-License-Identifier: MIT
// The parts of CRawFile that are the same on every system; the rest is in raw_file_posix.cpp and
// raw_file_win32.cpp.
#include "raw_file.h"

#include <utility>

CRawFile::~CRawFile() {
    Close();
}

CRawFile::CRawFile(CRawFile&& other) noexcept
    : m_hFile(std::exchange(other.m_hFile, g_hNoHandle)), m_nLastError(other.m_nLastError),
      m_bNotRegularFile(other.m_bNotRegularFile) {}

CRawFile& CRawFile::operator=(CRawFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_hFile = std::exchange(other.m_hFile, g_hNoHandle);
        m_nLastError = other.m_nLastError;
        m_bNotRegularFile = other.m_bNotRegularFile;
    }
    return *this;
}

bool CRawFile::ReadExact(void* pBuffer, size_t nCount) {
    return ReadUpTo(pBuffer, nCount) == static_cast<int64_t>(nCount);
}

void CRawFile::Close() {
    CloseNativeHandle(m_hFile);
}

int64_t CRawFile::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    if (!IsOpen() || nOffset < 0)
        return -1;
    return ReadHandleAt(m_hFile, nOffset, pBuffer, nCount, m_nLastError);
}
