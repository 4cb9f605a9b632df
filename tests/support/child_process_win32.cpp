// SPDX-License-Identifier: MIT
#include "child_process.h"

#include "payload_writer.h"

#include <windows.h>

#include <algorithm>

namespace {

// A handle closed with its owner.
class CHandle {
public:
    explicit CHandle(HANDLE h = nullptr) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~CHandle() { Reset(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    HANDLE Get() const { return m_h; }
    void Reset(HANDLE h = nullptr) {
        if (m_h != nullptr)
            ::CloseHandle(m_h);
        m_h = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE m_h;
};

std::wstring Wide(const std::string& strUtf8) {
    if (strUtf8.empty())
        return {};
    const int nLength = ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), static_cast<int>(strUtf8.size()), nullptr, 0);
    std::wstring strWide(static_cast<size_t>(nLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), static_cast<int>(strUtf8.size()), strWide.data(), nLength);
    return strWide;
}

// One argument as the child's start-up code splits its command line again: in quotes, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& strArg) {
    std::wstring strQuoted = L"\"";
    size_t nBackslashes = 0;
    for (wchar_t c : strArg) {
        if (c == L'\\') {
            ++nBackslashes;
            continue;
        }
        strQuoted.append(c == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        strQuoted += c;
    }
    strQuoted.append(2 * nBackslashes, L'\\');
    return strQuoted + L"\"";
}

bool SameName(const std::wstring& strEntry, const std::wstring& strName) {
    return strEntry.size() > strName.size() && strEntry[strName.size()] == L'=' &&
           ::CompareStringOrdinal(strEntry.data(), static_cast<int>(strName.size()), strName.data(),
                                  static_cast<int>(strName.size()), TRUE) == CSTR_EQUAL;
}

// The environment block with the setup's variables set or taken out, sorted by name as Windows keeps it.
std::wstring ChildEnvironment(const SChildSetup& setup) {
    std::vector<std::wstring> entries;
    if (wchar_t* pBlock = ::GetEnvironmentStringsW()) {
        for (const wchar_t* p = pBlock; *p != L'\0'; p += wcslen(p) + 1)
            entries.emplace_back(p);
        ::FreeEnvironmentStringsW(pBlock);
    }
    for (const auto& [strName, strValue] : setup.environment) {
        const std::wstring strWideName = Wide(strName);
        std::erase_if(entries, [&](const std::wstring& strEntry) { return SameName(strEntry, strWideName); });
        if (strValue)
            entries.push_back(strWideName + L"=" + Wide(*strValue));
    }
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                      TRUE) == CSTR_LESS_THAN;
    });
    std::wstring strBlock;
    for (const std::wstring& strEntry : entries)
        strBlock += strEntry + L'\0';
    return strBlock + L'\0';
}

// An inheritable copy of one of the test's own standard handles; none when it has none.
HANDLE InheritableCopy(DWORD nStandard) {
    HANDLE hOwn = ::GetStdHandle(nStandard);
    HANDLE hCopy = nullptr;
    if (hOwn == nullptr || hOwn == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(::GetCurrentProcess(), hOwn, ::GetCurrentProcess(), &hCopy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return hCopy;
}

SECURITY_ATTRIBUTES g_inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// The child's end of a standard stream; the test's end of a pipe goes to hTestEnd.
HANDLE OpenStream(EChildStream eStream, const std::string& strPath, bool bInput, DWORD nStandard, CHandle& testEnd) {
    const DWORD nShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE hRead = nullptr, hWrite = nullptr;
    switch (eStream) {
    case EChildStream::Inherited:
        return InheritableCopy(nStandard);
    case EChildStream::Closed:
        return nullptr;
    case EChildStream::Null:
        return ::CreateFileW(L"NUL", bInput ? GENERIC_READ : GENERIC_WRITE, nShare, &g_inheritable, OPEN_EXISTING, 0,
                             nullptr);
    case EChildStream::File:
        // a folder opens too, with backup semantics, as a program may find one as its standard input
        return bInput ? ::CreateFileW(Wide(strPath).c_str(), GENERIC_READ, nShare, &g_inheritable, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                      : ::CreateFileW(Wide(strPath).c_str(), GENERIC_WRITE, nShare, &g_inheritable, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    case EChildStream::Pipe:
    case EChildStream::BrokenPipe:
        if (!::CreatePipe(&hRead, &hWrite, &g_inheritable, 0))
            return nullptr;
        if (bInput) {
            // the test's end is not inherited, or the child would hold its own input open
            ::SetHandleInformation(hWrite, HANDLE_FLAG_INHERIT, 0);
            testEnd.Reset(hWrite);
            return hRead;
        }
        ::CloseHandle(hRead);
        return hWrite;
    }
    return nullptr;
}

} // namespace

struct CChildProcess::SSystem {
    CHandle process;
    bool bEnded = false;
    CHandle input;
};

CChildProcess::CChildProcess(const std::string& strProgram, const std::vector<std::string>& args,
                             const std::string& strErrFile, const SChildSetup& setup)
    : m_strErrFile(strErrFile), m_pSystem(std::make_unique<SSystem>()) {
    WriteFileBytes(strErrFile, "");
    CHandle input(OpenStream(setup.eInput, setup.strInputPath, true, STD_INPUT_HANDLE, m_pSystem->input));
    CHandle output(OpenStream(setup.eOutput, setup.strOutputPath, false, STD_OUTPUT_HANDLE, m_pSystem->input));
    // the test reads the file while the child writes it
    CHandle err(::CreateFileW(Wide(strErrFile).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &g_inheritable, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));

    std::wstring strCommandLine = Quoted(Wide(strProgram));
    for (const std::string& strArg : args)
        strCommandLine += L" " + Quoted(Wide(strArg));
    std::wstring strEnvironment = ChildEnvironment(setup);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = err.Get();
    PROCESS_INFORMATION info = {};
    if (::CreateProcessW(Wide(strProgram).c_str(), strCommandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT, strEnvironment.data(), nullptr, &startup, &info)) {
        ::CloseHandle(info.hThread);
        m_pSystem->process.Reset(info.hProcess);
    }
}

CChildProcess::~CChildProcess() {
    if (m_pSystem->process.Get() != nullptr && !m_pSystem->bEnded) {
        ::TerminateProcess(m_pSystem->process.Get(), 255);
        ::WaitForSingleObject(m_pSystem->process.Get(), INFINITE);
    }
}

bool CChildProcess::Started() const {
    return m_pSystem->process.Get() != nullptr;
}

bool CChildProcess::WriteInput(const std::string& strBytes) {
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        DWORD nWritten = 0;
        if (!::WriteFile(m_pSystem->input.Get(), strBytes.data() + nDone, static_cast<DWORD>(strBytes.size() - nDone),
                         &nWritten, nullptr) ||
            nWritten == 0)
            break;
        nDone += nWritten;
    }
    return nDone == strBytes.size();
}

void CChildProcess::CloseInput() {
    m_pSystem->input.Reset();
}

int CChildProcess::Wait(std::chrono::seconds bound) {
    const DWORD nMilliseconds = static_cast<DWORD>(std::chrono::milliseconds(bound).count());
    if (::WaitForSingleObject(m_pSystem->process.Get(), nMilliseconds) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_pSystem->process.Get(), 255);
        ::WaitForSingleObject(m_pSystem->process.Get(), INFINITE);
        m_pSystem->bEnded = true;
        return -2;
    }
    m_pSystem->bEnded = true;
    DWORD nExit = 0;
    ::GetExitCodeProcess(m_pSystem->process.Get(), &nExit);
    return static_cast<int>(nExit);
}
