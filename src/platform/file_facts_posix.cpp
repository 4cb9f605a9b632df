// SPDX-License-Identifier: MIT
#include "file_facts.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

bool QueryFileFacts(const std::string& strPath, bool bFollowLink, SFileFacts& facts, int& nError) {
    // The facts are reset first, so a failure reports Missing with size 0.
    facts = {};
    struct stat st {};
    // stat follows a link to what it leads to, and lstat reports the entry itself. Only with
    // bFollowLink false can Link come out.
    if ((bFollowLink ? ::stat(strPath.c_str(), &st) : ::lstat(strPath.c_str(), &st)) != 0) {
        nError = errno;
        return false;
    }
    nError = 0;
    // Sockets, devices and pipes are Other; only a regular file gets a size.
    facts.eKind = S_ISREG(st.st_mode)   ? EFileKind::File
                  : S_ISDIR(st.st_mode) ? EFileKind::Folder
                  : S_ISLNK(st.st_mode) ? EFileKind::Link
                                        : EFileKind::Other;
    if (facts.eKind == EFileKind::File)
        facts.nSize = static_cast<int64_t>(st.st_size);
    return true;
}

bool IsSameFile(const std::string& strFirst, const std::string& strSecond) {
    struct stat a {
    }, b{};
    // Both paths are followed through links, so a link and its target count as one file. If either
    // stat fails, the result is false.
    return ::stat(strFirst.c_str(), &a) == 0 && ::stat(strSecond.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsFolder(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& strPath) {
    struct stat st {};
    // lstat does not follow the last link, so a dangling one still counts as existing.
    return ::lstat(strPath.c_str(), &st) == 0;
}

namespace {

struct SCloseFolderStream {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

} // namespace

bool ListFolder(const std::string& strPath, std::vector<std::string>& names, int& nError) {
    names.clear();
    // The unique_ptr closes the folder stream on every return.
    std::unique_ptr<DIR, SCloseFolderStream> pDir(::opendir(strPath.c_str()));
    if (!pDir) {
        nError = errno;
        return false;
    }
    nError = 0;
    // The loop ends when readdir returns null.
    while (const dirent* pEntry = ::readdir(pDir.get())) {
        std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..")
            names.push_back(std::move(strName));
    }
    return true;
}
