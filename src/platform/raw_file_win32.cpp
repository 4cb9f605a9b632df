// SPDX-License-Identifier: MIT
#include "raw_file.h"

#include "wide_path.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <algorithm>
#include <cerrno>

namespace {

// the most one ReadFile call is asked for
constexpr size_t g_nMaxReadStep = size_t{1} << 30;

} // namespace

long long ReadHandleAt(HANDLE hFile, long long nOffset, void* pBuffer, size_t nCount, int& nError) {
    LARGE_INTEGER position{};
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(hFile, zero, &position, FILE_CURRENT)) {
        nError = LastWindowsErrno();
        return -1;
    }
    auto* p = static_cast<unsigned char*>(pBuffer);
    size_t nDone = 0;
    long long nResult = 0;
    while (nDone < nCount) {
        const auto nStep = static_cast<DWORD>(std::min(nCount - nDone, g_nMaxReadStep));
        const unsigned long long nAt = static_cast<unsigned long long>(nOffset) + nDone;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(nAt);
        at.OffsetHigh = static_cast<DWORD>(nAt >> 32);
        DWORD nRead = 0;
        if (!::ReadFile(hFile, p + nDone, nStep, &nRead, &at)) {
            // a read that starts at or past the end of the file
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            nError = LastWindowsErrno();
            nResult = -1;
            break;
        }
        if (nRead == 0)
            break;
        nDone += nRead;
    }
    ::SetFilePointerEx(hFile, position, nullptr, FILE_BEGIN);
    return nResult < 0 ? -1 : static_cast<long long>(nDone);
}

bool CRawFile::OpenForReading(const std::string& strPath) {
    Close();
    m_bNotRegularFile = false;
    const std::wstring strWide = WidePath(strPath);
    // Others may go on reading and writing the image while it is read, as on POSIX. They may not delete
    // or rename it: that keeps an output of a run from ever being put in its place.
    CWinHandle file(::CreateFileW(strWide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD nCode = ::GetLastError();
        m_nLastError = ErrnoOfWindowsError(nCode);
        // a folder cannot be opened as a file at all
        const DWORD nAttributes = ::GetFileAttributesW(strWide.c_str());
        if (nCode == ERROR_ACCESS_DENIED && nAttributes != INVALID_FILE_ATTRIBUTES &&
            (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            m_bNotRegularFile = true;
            m_nLastError = EISDIR;
        }
        return false;
    }
    // a pipe, console or other device is refused before anything waits on it
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        m_bNotRegularFile = true;
        m_nLastError = 0;
        return false;
    }
    m_hFile = file.Release();
    m_nLastError = 0;
    return true;
}

void CRawFile::Close() {
    if (m_hFile != g_hNoHandle) {
        ::CloseHandle(m_hFile);
        m_hFile = g_hNoHandle;
    }
}

int64_t CRawFile::Length() const {
    LARGE_INTEGER size{};
    if (m_hFile == g_hNoHandle || !::GetFileSizeEx(m_hFile, &size))
        return -1;
    return size.QuadPart;
}

bool CRawFile::Identity(uint64_t& nDevice, uint64_t& nFile) const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (m_hFile == g_hNoHandle || !::GetFileInformationByHandle(m_hFile, &info))
        return false;
    nDevice = info.dwVolumeSerialNumber;
    nFile = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool CRawFile::Seek(int64_t nOffset) {
    if (m_hFile == g_hNoHandle || nOffset < 0)
        return false;
    LARGE_INTEGER to{};
    to.QuadPart = nOffset;
    if (!::SetFilePointerEx(m_hFile, to, nullptr, FILE_BEGIN)) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    return true;
}

int64_t CRawFile::ReadUpTo(void* pBuffer, size_t nCount) {
    if (m_hFile == g_hNoHandle)
        return -1;
    auto* p = static_cast<unsigned char*>(pBuffer);
    size_t nDone = 0;
    while (nDone < nCount) {
        DWORD nRead = 0;
        if (!::ReadFile(m_hFile, p + nDone, static_cast<DWORD>(std::min(nCount - nDone, g_nMaxReadStep)), &nRead,
                        nullptr)) {
            m_nLastError = LastWindowsErrno();
            return -1;
        }
        if (nRead == 0)
            break;
        nDone += nRead;
    }
    return static_cast<int64_t>(nDone);
}

int64_t CRawFile::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    if (m_hFile == g_hNoHandle || nOffset < 0)
        return -1;
    return ReadHandleAt(m_hFile, nOffset, pBuffer, nCount, m_nLastError);
}
