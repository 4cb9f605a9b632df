// SPDX-License-Identifier: MIT
// What the file system says about a path without opening it, and the names a folder holds. Paths are
// UTF-8 on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EFileKind { Missing, File, Folder, Link, Other };

struct SFileFacts {
    EFileKind eKind = EFileKind::Missing;
    // the length of a file in bytes; 0 for anything else
    int64_t nSize = 0;
};

// The facts of strPath. With bFollowLink a symbolic link (on Windows a reparse point) reports what it
// leads to, else it reports Link. False, with Missing and errno in nError, when the path cannot be
// examined (it does not exist, or a folder on the way may not be searched).
bool QueryFileFacts(const std::string& strPath, bool bFollowLink, SFileFacts& facts, int& nError);

// True when both paths name the same file (the same device and file number).
bool IsSameFile(const std::string& strFirst, const std::string& strSecond);

// True when strPath names an existing folder (a link to one included).
bool IsFolder(const std::string& strPath);

// True when anything exists at strPath (a dangling link included).
bool PathExists(const std::string& strPath);

// The names in the folder strPath, without "." and "..", in the order the system gives them; false
// with errno in nError when it cannot be listed.
bool ListFolder(const std::string& strPath, std::vector<std::string>& names, int& nError);
