// SPDX-License-Identifier: MIT
#include "file_facts.h"

#include "wide_path.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <cerrno>
#include <memory>

namespace {

// The file or folder at strPath, opened only to ask about it; bOwnEntry opens a link itself.
CWinHandle OpenToAsk(const std::wstring& strPath, bool bOwnEntry) {
    // Only FILE_READ_ATTRIBUTES is asked for and every share mode is allowed, so a file that is
    // open elsewhere can still be examined. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW
    // open a folder at all.
    return CWinHandle(::CreateFileW(
        strPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (bOwnEntry ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
}

// A symbolic link or a junction; other reparse points (a cloud file's placeholder) are what they hold.
bool IsLinkEntry(const std::wstring& strPath) {
    // Opening the reparse point itself reads its own tag. Tags that are name surrogates are the
    // link kinds, so a reparse point with any other tag counts as what it holds.
    CWinHandle entry = OpenToAsk(strPath, true);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return entry.IsOpen() && ::GetFileInformationByHandleEx(entry.Get(), FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

struct SFindCloser {
    void operator()(HANDLE hFind) const { ::FindClose(hFind); }
};
using CFindHandle = std::unique_ptr<void, SFindCloser>;

} // namespace

bool QueryFileFacts(const std::string& strPath, bool bFollowLink, SFileFacts& facts, int& nError) {
    facts = {};
    const std::wstring strWide = WidePath(strPath);
    if (!bFollowLink) {
        // the entry's own attributes: a link is not followed
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // GetFileAttributesExW does not follow a reparse point, so these are the entry's own
        // attributes.
        if (!::GetFileAttributesExW(strWide.c_str(), GetFileExInfoStandard, &data)) {
            nError = LastWindowsErrno();
            return false;
        }
        nError = 0;
        // Link is tested first because a link to a folder also carries FILE_ATTRIBUTE_DIRECTORY. A
        // reparse point that is no link falls through to its plain attributes.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkEntry(strWide)) {
            facts.eKind = EFileKind::Link;
        } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            facts.eKind = EFileKind::Folder;
        } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            facts.eKind = EFileKind::Other;
        } else {
            facts.eKind = EFileKind::File;
            // The size comes in two 32-bit halves; for example, high 1 and low 16 make 4294967312
            // bytes.
            facts.nSize = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
        return true;
    }
    // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows links to their target, so Link never
    // comes out on this path.
    CWinHandle file = OpenToAsk(strWide, false);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen()) {
        nError = LastWindowsErrno();
        return false;
    }
    nError = 0;
    // A handle that is not on a disk, such as a device, is Other before any file information is
    // asked for.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        facts.eKind = EFileKind::Other;
    } else if (!::GetFileInformationByHandle(file.Get(), &info)) {
        // Here the facts stay Missing, as when the open fails.
        nError = LastWindowsErrno();
        return false;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        facts.eKind = EFileKind::Folder;
    } else {
        facts.eKind = EFileKind::File;
        facts.nSize = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    return true;
}

bool IsSameFile(const std::string& strFirst, const std::string& strSecond) {
    CWinHandle first = OpenToAsk(WidePath(strFirst), false);
    CWinHandle second = OpenToAsk(WidePath(strSecond), false);
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // Both paths are opened through their links, then the volume serial numbers and the 64-bit
    // file indexes are compared. If either path fails to open or to answer, the result is false.
    return first.IsOpen() && second.IsOpen() && ::GetFileInformationByHandle(first.Get(), &a) &&
           ::GetFileInformationByHandle(second.Get(), &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool IsFolder(const std::string& strPath) {
    SFileFacts facts;
    int nError = 0;
    // Links are followed, so a link to a folder counts as a folder, and a device counts as Other.
    return QueryFileFacts(strPath, true, facts, nError) && facts.eKind == EFileKind::Folder;
}

bool PathExists(const std::string& strPath) {
    // GetFileAttributesW does not follow the last reparse point, so a dangling link still exists.
    return ::GetFileAttributesW(WidePath(strPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ListFolder(const std::string& strPath, std::vector<std::string>& names, int& nError) {
    names.clear();
    const std::wstring strFolder = WidePath(strPath);
    std::wstring strPattern = strFolder;
    if (!strPattern.empty() && strPattern.back() != L'\\')
        strPattern += L'\\';
    strPattern += L'*';
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic leaves out the short names and FIND_FIRST_EX_LARGE_FETCH asks for bigger
    // batches; neither changes which names come back.
    CFindHandle find(::FindFirstFileExW(strPattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                        FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        // The invalid handle is let go, so that FindClose is never called on it.
        find.release();
        // The search's code is saved before GetFileAttributesW can overwrite it.
        const DWORD nCode = ::GetLastError();
        // what the path is tells more than the search's code, which for a file is not ERROR_DIRECTORY
        // everywhere (Wine gives ERROR_INVALID_NAME)
        const DWORD nAttributes = ::GetFileAttributesW(strFolder.c_str());
        if (nAttributes == INVALID_FILE_ATTRIBUTES) {
            nError = LastWindowsErrno();
            return false;
        }
        if ((nAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            nError = ENOTDIR;
            return false;
        }
        // the root of a drive has no "." and "..": an empty one has nothing to find
        if (nCode == ERROR_FILE_NOT_FOUND) {
            nError = 0;
            return true;
        }
        // Any other code from the search becomes an errno value.
        nError = ErrnoOfWindowsError(nCode);
        return false;
    }
    // The first entry comes from FindFirstFileExW, so the test is at the end of the loop. Each
    // name is turned into UTF-8.
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..")
            names.push_back(Utf8FromWide(name));
    } while (::FindNextFileW(find.get(), &found));
    // ERROR_NO_MORE_FILES is the normal end. Any other code makes the call fail, and the names
    // read so far stay in names.
    nError = ::GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastWindowsErrno();
    return nError == 0;
}
