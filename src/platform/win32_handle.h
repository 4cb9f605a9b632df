// SPDX-License-Identifier: MIT
// A Windows handle owned for the length of a scope, closed on every path: the folder, mapping and
// console handles the platform opens for a moment. Internal to src/platform, Windows only.
#pragma once

#include <windows.h>

#include <utility>

class CWinHandle {
public:
    CWinHandle() = default;
    // Takes h, which may be null or INVALID_HANDLE_VALUE (both mean none).
    explicit CWinHandle(HANDLE h) : m_hHandle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~CWinHandle() { Reset(); }
    CWinHandle(const CWinHandle&) = delete;
    CWinHandle& operator=(const CWinHandle&) = delete;
    CWinHandle(CWinHandle&& other) noexcept : m_hHandle(std::exchange(other.m_hHandle, nullptr)) {}
    CWinHandle& operator=(CWinHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_hHandle = std::exchange(other.m_hHandle, nullptr);
        }
        return *this;
    }

    void Reset() {
        if (m_hHandle != nullptr)
            ::CloseHandle(std::exchange(m_hHandle, nullptr));
    }
    // Gives the handle up without closing it.
    HANDLE Release() { return std::exchange(m_hHandle, nullptr); }
    HANDLE Get() const { return m_hHandle; }
    bool IsOpen() const { return m_hHandle != nullptr; }

private:
    HANDLE m_hHandle = nullptr;
};

// Reads up to nCount bytes of the file hFile from nOffset on, leaving its file position where it was (a
// read at an offset moves the position of a handle opened for synchronous use); the bytes that arrived
// (fewer only at the end of the file), or -1 with the errno value in nError. Defined in raw_file_win32.cpp.
long long ReadHandleAt(HANDLE hFile, long long nOffset, void* pBuffer, size_t nCount, int& nError);
