// SPDX-License-Identifier: MIT
// The Windows side of CFolder and COutputFile. Windows has no calls relative to an open folder, so paths
// are built from the folder's own path (asked of its handle, so a link the user's folder went through is
// not walked again). What the POSIX side gets from openat, the open handles give here: a folder that is
// open without FILE_SHARE_DELETE cannot be renamed, moved or removed, and neither can the folders above
// it, so the path of a folder stays the path of that folder for as long as it is open.
#include "output_file.h"

#include "raw_file.h"
#include "unfinished_files.h"
#include "wide_path.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <utility>

namespace {

// A name that stays one entry of its folder: no separator, and no ':', which would name a stream of
// another file instead.
bool IsPlainName(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find_first_of("/\\:") == std::string::npos;
}

std::string JoinPath(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty() || strFolder.back() == '/' || strFolder.back() == '\\')
        return strFolder + strName;
    return strFolder + "\\" + strName;
}

// The folder's handle, shared with readers and writers of the folder but not with anyone who would
// rename or remove it. bOwnEntry opens a link or junction itself rather than what it leads to.
HANDLE OpenFolderHandle(const std::wstring& strPath, bool bOwnEntry, int& nError) {
    CWinHandle folder(::CreateFileW(
        strPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (bOwnEntry ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!folder.IsOpen()) {
        nError = LastWindowsErrno();
        return g_hNoHandle;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(folder.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
        nError = LastWindowsErrno();
        return g_hNoHandle;
    }
    // a symbolic link or junction is refused; other reparse points (a cloud folder's placeholder) are folders
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag)) {
        nError = ELOOP;
        return g_hNoHandle;
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        nError = ENOTDIR;
        return g_hNoHandle;
    }
    nError = 0;
    return folder.Release();
}

// The identity of what strPath names itself (a link is not followed); false when nothing is there.
bool IdentityOfEntry(const std::wstring& strPath, uint64_t& nDevice, uint64_t& nFile) {
    CWinHandle entry(::CreateFileW(strPath.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!entry.IsOpen() || !::GetFileInformationByHandle(entry.Get(), &info))
        return false;
    nDevice = info.dwVolumeSerialNumber;
    nFile = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// A random part of a file name: letters and digits, different for every call.
std::string RandomPart(int nLength) {
    static std::atomic<uint64_t> nCounter{std::random_device{}()};
    static const char aDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t nValue = nCounter.fetch_add(0x9E3779B97F4A7C15ULL) ^ ::GetCurrentProcessId();
    std::string strPart;
    for (int i = 0; i < nLength; ++i, nValue /= 36)
        strPart += aDigits[nValue % 36];
    return strPart;
}

// A name for the unfinished file beside strName: unique to this attempt, and within the 255 UTF-16 units
// a name may have (the name is cut between characters, never inside one).
std::string TemporaryNameFor(const std::string& strName) {
    const std::string strPrefix = ".unquelm-" + RandomPart(8) + "-";
    size_t nUnits = strPrefix.size();
    size_t nKeep = 0;
    while (nKeep < strName.size()) {
        const auto c = static_cast<unsigned char>(strName[nKeep]);
        const size_t nBytes = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const size_t nCharUnits = nBytes == 4 ? 2 : 1;
        if (nUnits + nCharUnits > 255)
            break;
        nUnits += nCharUnits;
        nKeep += nBytes;
    }
    return strPrefix + strName.substr(0, std::min(nKeep, strName.size()));
}

// The variant of strPath with a random part before its extension ("archive-k3x9q2.zip").
std::string UniqueVariantOf(const std::string& strPath) {
    const auto nSeparator = strPath.find_last_of("/\\");
    const auto nDot = strPath.rfind('.');
    const size_t nSuffix = (nDot != std::string::npos && (nSeparator == std::string::npos || nDot > nSeparator))
                               ? strPath.size() - nDot
                               : 0;
    return strPath.substr(0, strPath.size() - nSuffix) + "-" + RandomPart(6) + strPath.substr(strPath.size() - nSuffix);
}

// how long a replace that Windows refuses for the moment is tried again
constexpr ULONGLONG g_nReplaceRetryMs = 1000;

// Moves strFrom to strTo. Windows refuses to replace a file that another program holds open or is renaming
// (as a second run writing the same name does) with the codes of a lack of permission: such a replace is
// tried again for a short while, which also bounds the wait when permission is really lacking.
bool MoveIntoPlace(const std::wstring& strFrom, const std::wstring& strTo, DWORD nFlags) {
    const ULONGLONG nStart = ::GetTickCount64();
    DWORD nSleepMs = 1;
    for (;;) {
        if (::MoveFileExW(strFrom.c_str(), strTo.c_str(), nFlags))
            return true;
        const DWORD nCode = ::GetLastError();
        const bool bBusy = nCode == ERROR_ACCESS_DENIED || nCode == ERROR_SHARING_VIOLATION;
        const ULONGLONG nWaited = ::GetTickCount64() - nStart;
        if ((nFlags & MOVEFILE_REPLACE_EXISTING) == 0 || !bBusy || nWaited >= g_nReplaceRetryMs) {
            ::SetLastError(nCode);
            return false;
        }
        ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(nSleepMs, g_nReplaceRetryMs - nWaited)));
        nSleepMs = std::min<DWORD>(nSleepMs * 2, 100);
    }
}

} // namespace

// ---- CFolder ----

bool CFolder::Open(const std::string& strPath) {
    Close();
    // the user's own choice: a link or junction in it is followed
    m_hFolder = OpenFolderHandle(WidePath(strPath.empty() ? std::string(".") : strPath), false, m_nLastError);
    m_strPath = strPath;
    return m_hFolder != g_hNoHandle;
}

bool CFolder::OpenSubFolder(const CFolder& parent, const std::string& strName) {
    Close();
    if (!IsPlainName(strName)) {
        m_nLastError = EINVAL;
        return false;
    }
    const std::wstring strParent = FinalPathOf(parent.m_hFolder);
    if (strParent.empty()) {
        m_nLastError = parent.m_hFolder == g_hNoHandle ? EBADF : LastWindowsErrno();
        return false;
    }
    const std::wstring strChild = WideChildPath(strParent, strName);
    if (!::CreateDirectoryW(strChild.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    // the entry itself: a link or junction of that name fails instead of leading somewhere else
    m_hFolder = OpenFolderHandle(strChild, true, m_nLastError);
    if (m_hFolder == g_hNoHandle)
        return false;
    m_strPath = JoinPath(parent.m_strPath, strName);
    return true;
}

int64_t CFolder::AvailableBytes() {
    std::wstring strFolder = FinalPathOf(m_hFolder);
    if (strFolder.empty()) {
        m_nLastError = m_hFolder == g_hNoHandle ? EBADF : LastWindowsErrno();
        return -1;
    }
    if (strFolder.back() != L'\\')
        strFolder += L'\\';
    // the bytes this user may still write, quotas included
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(strFolder.c_str(), &available, nullptr, nullptr)) {
        m_nLastError = LastWindowsErrno();
        return -1;
    }
    return available.QuadPart > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(available.QuadPart);
}

// ---- COutputFile ----

bool COutputFile::MayTakeName(NativeHandle hFolder, const std::string& strName) {
    if (strName.empty() || strName == "." || strName == "..") {
        m_nLastError = EISDIR;
        return false;
    }
    if (!IsPlainName(strName)) {
        m_nLastError = EINVAL;
        return false;
    }
    const std::wstring strPath = WideChildPath(FinalPathOf(hFolder), strName);
    // the attributes of the entry itself, a link's own included
    const DWORD nAttributes = ::GetFileAttributesW(strPath.c_str());
    if (nAttributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (m_bKeepExisting) {
        m_nLastError = EEXIST;
        return false;
    }
    // a folder, or a junction or link to one, cannot be replaced by a file
    if ((nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_nLastError = EISDIR;
        return false;
    }
    uint64_t nDevice = 0;
    uint64_t nFile = 0;
    if (m_bHasKeep && IdentityOfEntry(strPath, nDevice, nFile) && nDevice == m_nKeepDevice && nFile == m_nKeepFile) {
        // replacing the file that is being read would lose the carrier (a name differing in case only, or
        // another hard link of it, is the same file)
        m_nLastError = EBUSY;
        return false;
    }
    return true;
}

bool COutputFile::OpenTemporary(const CFolder& folder, const std::string& strName) {
    HANDLE hProcess = ::GetCurrentProcess();
    if (!::DuplicateHandle(hProcess, folder.m_hFolder, hProcess, &m_hFolder, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        m_hFolder = g_hNoHandle;
        m_nLastError = LastWindowsErrno();
        return false;
    }
    const std::wstring strFolder = FinalPathOf(m_hFolder);
    for (int nAttempt = 0; nAttempt < 16 && !strFolder.empty(); ++nAttempt) {
        std::string strTemp = TemporaryNameFor(strName);
        const std::wstring strTempPath = WideChildPath(strFolder, strTemp);
        // CREATE_NEW never opens an existing file or goes through a link of that name. Deleting is shared
        // so that the stop handler can remove the file while it is being written.
        m_hFile = ::CreateFileW(strTempPath.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (m_hFile != INVALID_HANDLE_VALUE) {
            m_strTempName = std::move(strTemp);
            m_strFinalName = strName;
            m_nUnfinishedSlot = RegisterUnfinishedFile(Utf8FromWide(strTempPath));
            m_nLastError = 0;
            return true;
        }
        m_hFile = g_hNoHandle;
        const DWORD nCode = ::GetLastError();
        m_nLastError = ErrnoOfWindowsError(nCode);
        if (nCode != ERROR_FILE_EXISTS && nCode != ERROR_ALREADY_EXISTS)
            break;
    }
    if (strFolder.empty())
        m_nLastError = LastWindowsErrno();
    CloseNativeHandle(m_hFolder);
    return false;
}

bool COutputFile::PutInPlace() {
    // the folder's inherited permissions stand for the mode a new file gets on the POSIX side
    if (!CloseFile())
        return false;
    const std::wstring strFolder = FinalPathOf(m_hFolder);
    if (strFolder.empty()) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    // without replacing, a name that appeared meanwhile is kept: the move then fails with EEXIST
    const DWORD nFlags = MOVEFILE_WRITE_THROUGH | (m_bKeepExisting ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (!MoveIntoPlace(WideChildPath(strFolder, m_strTempName), WideChildPath(strFolder, m_strFinalName), nFlags)) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    m_strTempName.clear();
    return true;
}

void COutputFile::RemoveTemporary() {
    ::DeleteFileW(WideChildPath(FinalPathOf(m_hFolder), m_strTempName).c_str());
}

bool COutputFile::KeepOnlyRegularFile() {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bDisk = ::GetFileType(m_hFile) == FILE_TYPE_DISK;
    if (!bDisk || !::GetFileInformationByHandle(m_hFile, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_nLastError = bDisk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : EINVAL;
        CloseNativeHandle(m_hFile);
        return false;
    }
    m_nLastError = 0;
    return true;
}

void COutputFile::SplitPath(const std::string& strPath, std::string& strFolder, std::string& strName) {
    const auto nSeparator = strPath.find_last_of("/\\");
    if (nSeparator != std::string::npos) {
        // the root of a drive ("C:\x", "\x", "/x") keeps its separator
        const bool bRoot = nSeparator == 0 || (nSeparator == 2 && strPath[1] == ':');
        strFolder = strPath.substr(0, bRoot ? nSeparator + 1 : nSeparator);
        strName = strPath.substr(nSeparator + 1);
    } else if (strPath.size() >= 2 && strPath[1] == ':') {
        // "C:name": the current folder of that drive
        strFolder = strPath.substr(0, 2);
        strName = strPath.substr(2);
    } else {
        strFolder = ".";
        strName = strPath;
    }
}

namespace {

// Makes strPath (or, when that name is taken, a unique variant, which strPath then becomes) as a new
// file for reading and writing; CREATE_NEW also refuses a link of that name, dangling or not.
HANDLE CreatePrivateFile(std::string& strPath, DWORD nAccess, DWORD nShare, DWORD nFlags, int& nError) {
    std::string strTry = strPath;
    for (int nAttempt = 0; nAttempt < 16; ++nAttempt) {
        HANDLE hFile = ::CreateFileW(WidePath(strTry).c_str(), GENERIC_READ | GENERIC_WRITE | nAccess, nShare, nullptr,
                                     CREATE_NEW, nFlags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            strPath = std::move(strTry);
            nError = 0;
            return hFile;
        }
        const DWORD nCode = ::GetLastError();
        nError = ErrnoOfWindowsError(nCode);
        if (nCode != ERROR_FILE_EXISTS && nCode != ERROR_ALREADY_EXISTS)
            break;
        strTry = UniqueVariantOf(strPath);
    }
    return g_hNoHandle;
}

} // namespace

bool COutputFile::CreateNewPrivate(std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // the folder's inherited permissions stand for the owner-only mode of the POSIX side
    m_hFile = CreatePrivateFile(strPath, 0, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL, m_nLastError);
    return m_hFile != g_hNoHandle;
}

bool COutputFile::CreateNameless(const std::string& /*strFolder*/, std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // Windows has no file without a name: this one goes when its last handle closes, however the process
    // ends, and nobody else can open it meanwhile
    m_hFile = CreatePrivateFile(
        strPath, DELETE, 0, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_FLAG_DELETE_ON_CLOSE,
        m_nLastError);
    return m_hFile != g_hNoHandle;
}

bool COutputFile::OpenExisting(const std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // shared as the carrier is read, so the run's own reading handle does not stand in the way
    m_hFile = OpenExistingFile(strPath, GENERIC_WRITE | FILE_READ_ATTRIBUTES, m_nLastError);
    return m_hFile != g_hNoHandle && KeepOnlyRegularFile();
}

int64_t COutputFile::WriteOnce(const SWritePart* pParts, size_t nParts) {
    // WriteFileGather takes whole pages only: the parts are written one after the other
    int64_t nDone = 0;
    for (size_t i = 0; i < nParts; ++i) {
        const auto* p = static_cast<const unsigned char*>(pParts[i].pData);
        size_t nLeft = pParts[i].nLength;
        while (nLeft > 0) {
            const auto nStep = static_cast<DWORD>(std::min(nLeft, size_t{1} << 30));
            DWORD nWritten = 0;
            if (!::WriteFile(m_hFile, p, nStep, &nWritten, nullptr)) {
                // what was written counts; the failure shows on the next call
                if (nDone > 0)
                    return nDone;
                m_nLastError = LastWindowsErrno();
                return -1;
            }
            nDone += nWritten;
            if (nWritten < nStep)
                return nDone;
            p += nWritten;
            nLeft -= nWritten;
        }
    }
    return nDone;
}

bool COutputFile::CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount) {
    if (m_hFile == g_hNoHandle || source.m_hFile == g_hNoHandle) {
        m_nLastError = EBADF;
        return false;
    }
    // Windows has no copy between two open files inside the kernel
    return CopyThroughMemory(source, nOffset, nCount);
}

bool COutputFile::Truncate(int64_t nLength) {
    if (m_hFile == g_hNoHandle || nLength < 0) {
        m_nLastError = m_hFile == g_hNoHandle ? EBADF : EINVAL;
        return false;
    }
    // sets the end without moving the file position, as ftruncate does
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = nLength;
    if (!::SetFileInformationByHandle(m_hFile, FileEndOfFileInfo, &end, sizeof end)) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    return true;
}

int64_t COutputFile::Length() {
    LARGE_INTEGER size{};
    if (m_hFile == g_hNoHandle || !::GetFileSizeEx(m_hFile, &size)) {
        m_nLastError = m_hFile == g_hNoHandle ? EBADF : LastWindowsErrno();
        return -1;
    }
    return size.QuadPart;
}

bool COutputFile::Sync() {
    if (m_hFile == g_hNoHandle || !::FlushFileBuffers(m_hFile)) {
        m_nLastError = m_hFile == g_hNoHandle ? EBADF : LastWindowsErrno();
        return false;
    }
    return !PlannedFailure(&COutputFaultPlan::nSyncError);
}

bool COutputFile::Rewind() {
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(m_hFile, zero, nullptr, FILE_BEGIN)) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    return true;
}

// ---- helpers ----

std::string TempFolder() {
    wchar_t szPath[MAX_PATH + 1];
    const DWORD nLength = ::GetTempPathW(MAX_PATH + 1, szPath);
    if (nLength == 0 || nLength > MAX_PATH)
        return ".";
    std::wstring strPath(szPath, nLength);
    // without the separator at its end, as on POSIX, unless it is a drive's root
    if (strPath.size() > 3 && strPath.back() == L'\\')
        strPath.pop_back();
    return Utf8FromWide(strPath);
}

void RemoveFileQuietly(const std::string& strPath) {
    if (!strPath.empty())
        ::DeleteFileW(WidePath(strPath).c_str());
}

namespace {

// Makes the folder strFolder (a long-form path), its missing parents first; 0 or the errno value.
int MakeWideFolder(const std::wstring& strFolder) {
    // a drive (\\?\C:) is there or not; it is never made
    if (strFolder.size() == 6 && strFolder.compare(0, 4, L"\\\\?\\") == 0 && strFolder[5] == L':') {
        const DWORD nAttributes = ::GetFileAttributesW((strFolder + L"\\").c_str());
        return nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOENT;
    }
    if (::CreateDirectoryW(strFolder.c_str(), nullptr))
        return 0;
    DWORD nCode = ::GetLastError();
    if (nCode == ERROR_PATH_NOT_FOUND) {
        const auto nSeparator = strFolder.find_last_of(L'\\');
        // the root of a drive or share is never made
        if (nSeparator == std::wstring::npos || nSeparator + 1 >= strFolder.size() ||
            strFolder.compare(0, nSeparator + 1, L"\\\\?\\") == 0)
            return ENOENT;
        if (const int nParent = MakeWideFolder(strFolder.substr(0, nSeparator)))
            return nParent;
        if (::CreateDirectoryW(strFolder.c_str(), nullptr))
            return 0;
        nCode = ::GetLastError();
    }
    // a folder made meanwhile, or the root of a drive, is as good as one made here
    const DWORD nAttributes = ::GetFileAttributesW(strFolder.c_str());
    if (nAttributes != INVALID_FILE_ATTRIBUTES)
        return (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
    return ErrnoOfWindowsError(nCode);
}

} // namespace

bool MakeFolderWithParents(const std::string& strPath, int& nError) {
    std::wstring strWide = WidePath(strPath);
    while (strWide.size() > 1 && strWide.back() == L'\\')
        strWide.pop_back();
    nError = strWide.empty() ? ENOENT : MakeWideFolder(strWide);
    return nError == 0;
}
