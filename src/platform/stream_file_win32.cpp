// SPDX-License-Identifier: MIT
// Windows has no poll: how a read waits depends on what the handle is. A pipe is asked how many bytes
// wait in it (PeekNamedPipe) and read only then, a console is waited on (WaitForSingleObject) and read
// as UTF-16 text, a file is read at once. A console also takes what is written as UTF-16, so that the
// UTF-8 reports show as what they say whatever the console's code page.
#include "stream_file.h"

#include "wide_path.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>

namespace {

// how often a pipe without data is asked again
constexpr DWORD g_nPipePollMs = 10;

// The null device's handles that OccupyClosedStandardStreams put in place of the standard streams closed
// at start-up. Windows refuses their reads and writes as access denied; they fail as on a closed stream.
HANDLE g_ahPlaceholders[3] = {};

bool IsPlaceholder(HANDLE hFile) {
    return std::find(std::begin(g_ahPlaceholders), std::end(g_ahPlaceholders), hFile) != std::end(g_ahPlaceholders);
}

bool IsFolderHandle(HANDLE hFile) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(hFile, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DWORD StandardHandleNumber(EStandardStream eStream) {
    return eStream == EStandardStream::Input    ? STD_INPUT_HANDLE
           : eStream == EStandardStream::Output ? STD_OUTPUT_HANDLE
                                                : STD_ERROR_HANDLE;
}

bool IsConsole(HANDLE hFile) {
    DWORD nMode = 0;
    return ::GetConsoleMode(hFile, &nMode) != 0;
}

// Waits up to nWaitMs (-1: for ever) for bytes in the pipe; false with nError when the pipe failed,
// nAvailable 0 when the wait ran out, and bEnd when the writer closed it. A pipe that cannot be asked
// (Wine's stand-in for a Unix pipe) says bUnasked: it is read as it comes, without a time limit.
bool WaitForPipe(HANDLE hPipe, int nWaitMs, DWORD& nAvailable, bool& bEnd, bool& bUnasked, int& nError) {
    const ULONGLONG nStart = ::GetTickCount64();
    for (;;) {
        nAvailable = 0;
        if (!::PeekNamedPipe(hPipe, nullptr, 0, nullptr, &nAvailable, nullptr)) {
            const DWORD nCode = ::GetLastError();
            bEnd = nCode == ERROR_BROKEN_PIPE || nCode == ERROR_PIPE_NOT_CONNECTED;
            bUnasked = nCode == ERROR_NOT_SUPPORTED || nCode == ERROR_INVALID_FUNCTION;
            nError = bEnd || bUnasked ? 0 : ErrnoOfWindowsError(nCode);
            return bEnd || bUnasked;
        }
        if (nAvailable > 0)
            return true;
        const ULONGLONG nWaited = ::GetTickCount64() - nStart;
        if (nWaitMs >= 0 && nWaited >= static_cast<ULONGLONG>(nWaitMs))
            return true;
        ::Sleep(nWaitMs < 0 ? g_nPipePollMs
                            : static_cast<DWORD>(std::min<ULONGLONG>(g_nPipePollMs, nWaitMs - nWaited)));
    }
}

// True when the console's input holds a key that types a character; other events (mouse, focus, keys
// let go) are taken out of the way, since they would wake every wait without bringing text.
bool ConsoleHasText(HANDLE hConsole) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD nEvents = 0;
        if (!::PeekConsoleInputW(hConsole, &record, 1, &nEvents) || nEvents == 0)
            return false;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown && record.Event.KeyEvent.uChar.UnicodeChar)
            return true;
        ::ReadConsoleInputW(hConsole, &record, 1, &nEvents);
    }
}

} // namespace

CStreamFile::CStreamFile(EStandardStream eStream) {
    HANDLE hStream = ::GetStdHandle(StandardHandleNumber(eStream));
    m_hFile = hStream == INVALID_HANDLE_VALUE ? g_hNoHandle : hStream;
    DWORD nMode = 0;
    // the progress line is redrawn with the terminal's control sequences
    if (eStream != EStandardStream::Input && m_hFile != g_hNoHandle && ::GetConsoleMode(m_hFile, &nMode))
        ::SetConsoleMode(m_hFile, nMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

NativeHandle CStreamFile::OpenHandleForReading(const std::string& strPath, int& nError) {
    return OpenExistingFile(strPath, GENERIC_READ, nError);
}

EStreamRead CStreamFile::WaitAndRead(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead) {
    if (IsPlaceholder(m_hFile)) {
        m_nLastError = EBADF;
        return EStreamRead::Failed;
    }
    auto nWant = static_cast<DWORD>(std::min<size_t>(nCount, size_t{1} << 30));
    const DWORD nType = ::GetFileType(m_hFile);
    if (nType == FILE_TYPE_PIPE) {
        DWORD nAvailable = 0;
        bool bEnd = false;
        bool bUnasked = false;
        if (!WaitForPipe(m_hFile, nWaitMs, nAvailable, bEnd, bUnasked, m_nLastError))
            return EStreamRead::Failed;
        if (bEnd)
            return EStreamRead::End;
        if (!bUnasked && nAvailable == 0)
            return EStreamRead::Waiting;
        // no more than waits in the pipe, so the read does not block
        if (!bUnasked)
            nWant = std::min(nWant, nAvailable);
    } else if (nType == FILE_TYPE_CHAR && IsConsole(m_hFile)) {
        const DWORD nWaited = ::WaitForSingleObject(m_hFile, nWaitMs < 0 ? INFINITE : static_cast<DWORD>(nWaitMs));
        if (nWaited == WAIT_FAILED) {
            m_nLastError = LastWindowsErrno();
            return EStreamRead::Failed;
        }
        if (nWaited != WAIT_OBJECT_0 || !ConsoleHasText(m_hFile))
            return EStreamRead::Waiting;
        // a line typed is read as UTF-16 and handed on as UTF-8, which takes at most three bytes a unit
        wchar_t aUnits[1024];
        const DWORD nUnits = static_cast<DWORD>(std::min<size_t>(std::size(aUnits) - 1, nCount / 3));
        DWORD nGot = 0;
        if (nUnits == 0 || !::ReadConsoleW(m_hFile, aUnits, nUnits, &nGot, nullptr)) {
            m_nLastError = nUnits == 0 ? EINVAL : LastWindowsErrno();
            return EStreamRead::Failed;
        }
        // a character of two units is not cut in two
        if (nGot > 0 && aUnits[nGot - 1] >= 0xD800 && aUnits[nGot - 1] <= 0xDBFF) {
            DWORD nMore = 0;
            if (::ReadConsoleW(m_hFile, aUnits + nGot, 1, &nMore, nullptr))
                nGot += nMore;
        }
        // Ctrl-Z at the start of a line ends the console's input
        if (nGot == 0 || aUnits[0] == 0x1A)
            return EStreamRead::End;
        const std::string strText = Utf8FromWide(std::wstring_view(aUnits, nGot));
        const size_t nTake = std::min(strText.size(), nCount);
        std::copy_n(strText.data(), nTake, static_cast<char*>(pBuffer));
        nRead = nTake;
        return EStreamRead::Data;
    }
    DWORD nGot = 0;
    if (!::ReadFile(m_hFile, pBuffer, nWant, &nGot, nullptr)) {
        const DWORD nCode = ::GetLastError();
        // the writer of a pipe closed it: its end
        if (nCode == ERROR_BROKEN_PIPE || nCode == ERROR_HANDLE_EOF)
            return EStreamRead::End;
        // a folder given as the stream (opened with backup semantics) refuses the read as an invalid function
        m_nLastError = IsFolderHandle(m_hFile) ? EISDIR : ErrnoOfWindowsError(nCode);
        return EStreamRead::Failed;
    }
    if (nGot == 0)
        return EStreamRead::End;
    nRead = nGot;
    return EStreamRead::Data;
}

bool CStreamFile::Write(const void* pData, size_t nCount) {
    if (m_hFile == g_hNoHandle || IsPlaceholder(m_hFile)) {
        m_nLastError = EBADF;
        return false;
    }
    if (nCount > 0 && ::GetFileType(m_hFile) == FILE_TYPE_CHAR && IsConsole(m_hFile)) {
        const std::wstring strText = WideFromUtf8(std::string_view(static_cast<const char*>(pData), nCount));
        const wchar_t* p = strText.data();
        size_t nLeft = strText.size();
        while (nLeft > 0) {
            DWORD nWritten = 0;
            if (!::WriteConsoleW(m_hFile, p, static_cast<DWORD>(std::min<size_t>(nLeft, 16384)), &nWritten, nullptr) ||
                nWritten == 0) {
                m_nLastError = LastWindowsErrno();
                return false;
            }
            p += nWritten;
            nLeft -= nWritten;
        }
        return true;
    }
    const auto* p = static_cast<const char*>(pData);
    while (nCount > 0) {
        DWORD nWritten = 0;
        if (!::WriteFile(m_hFile, p, static_cast<DWORD>(std::min<size_t>(nCount, size_t{1} << 30)), &nWritten,
                         nullptr)) {
            // a pipe whose reader went away gives EPIPE
            m_nLastError = LastWindowsErrno();
            return false;
        }
        if (nWritten == 0) {
            m_nLastError = EIO;
            return false;
        }
        p += nWritten;
        nCount -= nWritten;
    }
    return true;
}

void OccupyClosedStandardStreams() {
    // kept for the life of the process, as the standard streams are
    const auto OpenNull = [](int nFd) {
        return ::CreateFileW(L"NUL", nFd == 0 ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    };
    for (int nFd = 0; nFd <= 2; ++nFd) {
        const DWORD nStream = StandardHandleNumber(static_cast<EStandardStream>(nFd));
        const HANDLE hStream = ::GetStdHandle(nStream);
        const bool bClosed = hStream == nullptr || hStream == INVALID_HANDLE_VALUE;
        if (bClosed) {
            const HANDLE hNull = OpenNull(nFd);
            if (hNull != INVALID_HANDLE_VALUE)
                ::SetStdHandle(nStream, hNull);
        }
        // the C runtime's numbers too: a file the image library opens later must not become its output
        if (::_get_osfhandle(nFd) < 0) {
            const HANDLE hNull = OpenNull(nFd);
            const int nOpened = hNull == INVALID_HANDLE_VALUE ? -1
                                                              : ::_open_osfhandle(reinterpret_cast<intptr_t>(hNull),
                                                                                  nFd == 0 ? _O_WRONLY : _O_RDONLY);
            if (nOpened >= 0 && nOpened != nFd) {
                ::_dup2(nOpened, nFd);
                ::_close(nOpened);
            }
        }
        // taken last: the C runtime makes the handle of its own number the standard handle too
        if (bClosed)
            g_ahPlaceholders[nFd] = ::GetStdHandle(nStream);
    }
}
