// SPDX-License-Identifier: MIT
#include "terminal.h"

#include "wide_path.h"
#include "win32_handle.h"

#include <atomic>
#include <iterator>

bool IsTerminal(EStandardStream eStream) {
    const DWORD nStream = eStream == EStandardStream::Input    ? STD_INPUT_HANDLE
                          : eStream == EStandardStream::Output ? STD_OUTPUT_HANDLE
                                                               : STD_ERROR_HANDLE;
    // only a console has a console mode; _isatty would also take the NUL device and other character devices
    DWORD nMode = 0;
    return ::GetConsoleMode(::GetStdHandle(nStream), &nMode) != 0;
}

namespace {

// While echo is off, a Ctrl-C, Ctrl-Break or closing console that ends the program must not leave the
// console silent: this handler, called before the one that ends the program, puts the mode back.
constinit std::atomic<HANDLE> g_hPromptInput{nullptr};
constinit std::atomic<DWORD> g_nPromptSavedMode{0};

BOOL WINAPI RestoreConsoleMode(DWORD) {
    if (HANDLE hInput = g_hPromptInput.load())
        ::SetConsoleMode(hInput, g_nPromptSavedMode.load());
    // the next handler does what the event would have done
    return FALSE;
}

class CEchoOffScope {
public:
    CEchoOffScope(HANDLE hInput, DWORD nSavedMode) : m_hInput(hInput), m_nSavedMode(nSavedMode) {
        g_nPromptSavedMode.store(nSavedMode);
        g_hPromptInput.store(hInput);
        ::SetConsoleCtrlHandler(RestoreConsoleMode, TRUE);
        ::SetConsoleMode(hInput, (nSavedMode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    }
    ~CEchoOffScope() {
        ::SetConsoleMode(m_hInput, m_nSavedMode);
        ::SetConsoleCtrlHandler(RestoreConsoleMode, FALSE);
        g_hPromptInput.store(nullptr);
    }
    CEchoOffScope(const CEchoOffScope&) = delete;
    CEchoOffScope& operator=(const CEchoOffScope&) = delete;

private:
    HANDLE m_hInput;
    DWORD m_nSavedMode;
};

void WriteToConsole(HANDLE hOutput, const std::wstring& strText) {
    DWORD nWritten = 0;
    ::WriteConsoleW(hOutput, strText.data(), static_cast<DWORD>(strText.size()), &nWritten, nullptr);
}

} // namespace

bool ReadPasswordFromTerminal(const std::string& strPrompt, std::string& strPassword) {
    // the console itself, whatever the standard streams were redirected to
    CWinHandle input(::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    CWinHandle output(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD nMode = 0;
    if (!input.IsOpen() || !output.IsOpen() || !::GetConsoleMode(input.Get(), &nMode))
        return false;
    WriteToConsole(output.Get(), WideFromUtf8(strPrompt));
    std::wstring strLine;
    bool bOk = false;
    {
        CEchoOffScope echoOff(input.Get(), nMode);
        for (;;) {
            wchar_t aChars[256];
            DWORD nRead = 0;
            if (!::ReadConsoleW(input.Get(), aChars, static_cast<DWORD>(std::size(aChars)), &nRead, nullptr) ||
                nRead == 0)
                break;
            strLine.append(aChars, nRead);
            if (const auto nEnd = strLine.find(L'\n'); nEnd != std::wstring::npos) {
                strLine.erase(nEnd);
                bOk = true;
                break;
            }
        }
    }
    // the line end the user typed was not echoed
    WriteToConsole(output.Get(), L"\r\n");
    if (!strLine.empty() && strLine.back() == L'\r')
        strLine.pop_back();
    strPassword = Utf8FromWide(strLine);
    SecureZeroMemory(strLine.data(), strLine.size() * sizeof(wchar_t));
    return bOk;
}
