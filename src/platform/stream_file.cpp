// SPDX-License-Identifier: MIT
// The parts of CStreamFile that are the same on every system; how a stream is opened, waited on and read
// and written is in stream_file_posix.cpp and stream_file_win32.cpp.
#include "stream_file.h"

#include <cerrno>

CStreamFile::~CStreamFile() {
    Close();
}

void CStreamFile::Close() {
    if (m_bOwned)
        CloseNativeHandle(m_hFile);
    m_hFile = g_hNoHandle;
    m_bOwned = false;
}

bool CStreamFile::OpenForReading(const std::string& strPath) {
    const NativeHandle hFile = OpenHandleForReading(strPath, m_nLastError);
    if (hFile == g_hNoHandle)
        return false;
    Close();
    m_hFile = hFile;
    m_bOwned = true;
    m_nLastError = 0;
    return true;
}

EStreamRead CStreamFile::Read(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead) {
    nRead = 0;
    if (!IsOpen()) {
        m_nLastError = EBADF;
        return EStreamRead::Failed;
    }
    return WaitAndRead(pBuffer, nCount, nWaitMs, nRead);
}
