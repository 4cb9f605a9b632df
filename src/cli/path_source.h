// SPDX-License-Identifier: MIT
// The files that `info` examines, one at a time: the paths given, then those read from a list
// (newline- or NUL-separated), with folders walked in sorted order when asked. Only one folder's
// listing is held at a time per level, so memory does not grow with the number of files.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CPathSource {
public:
    // pList: the list to read after the paths (nullptr for none); cSeparator: '\n' or '\0'.
    CPathSource(std::vector<std::string> paths, std::istream* pList, char cSeparator, bool bRecursive);

    // The next path to examine; false when there are no more.
    bool Next(std::string& strPath);

private:
    struct SFolder {
        std::vector<std::string> entries; // full paths, sorted by their bytes
        size_t nNext = 0;
    };
    bool NextGiven(std::string& strPath);
    // Pushes the folder's sorted listing; false when it cannot be listed.
    bool EnterFolder(const std::string& strFolder);

    std::vector<std::string> m_paths;
    size_t m_nNextPath = 0;
    std::istream* m_pList;
    char m_cSeparator;
    bool m_bRecursive;
    std::vector<SFolder> m_stack;
};
