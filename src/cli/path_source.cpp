// SPDX-License-Identifier: MIT
#include "path_source.h"

#include <algorithm>
#include <dirent.h>
#include <istream>
#include <sys/stat.h>

CPathSource::CPathSource(std::vector<std::string> paths, std::istream* pList, char cSeparator, bool bRecursive)
    : m_paths(std::move(paths)), m_pList(pList), m_cSeparator(cSeparator), m_bRecursive(bRecursive) {}

bool CPathSource::NextGiven(std::string& strPath) {
    if (m_nNextPath < m_paths.size()) {
        strPath = m_paths[m_nNextPath++];
        return true;
    }
    while (m_pList != nullptr && std::getline(*m_pList, strPath, m_cSeparator)) {
        if (!strPath.empty())
            return true;
    }
    return false;
}

bool CPathSource::EnterFolder(const std::string& strFolder) {
    SFolder folder;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
        return false;
    std::string strPrefix = strFolder;
    if (strPrefix.back() != '/')
        strPrefix += '/';
    while (const dirent* pEntry = ::readdir(pDir)) {
        std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..")
            folder.entries.push_back(strPrefix + strName);
    }
    ::closedir(pDir);
    std::sort(folder.entries.begin(), folder.entries.end());
    m_stack.push_back(std::move(folder));
    return true;
}

bool CPathSource::Next(std::string& strPath) {
    for (;;) {
        if (!m_stack.empty()) {
            SFolder& top = m_stack.back();
            if (top.nNext == top.entries.size()) {
                m_stack.pop_back();
                continue;
            }
            strPath = top.entries[top.nNext++];
            struct stat st {};
            if (::lstat(strPath.c_str(), &st) != 0)
                return true; // gone or unreadable: the examination says so
            // links inside a walked folder are not followed
            if (S_ISLNK(st.st_mode))
                continue;
            // a folder that cannot be listed is examined itself, which reports it
            if (S_ISDIR(st.st_mode) && EnterFolder(strPath))
                continue;
            return true;
        }
        if (!NextGiven(strPath))
            return false;
        struct stat st {};
        // a folder named by the user is walked even through a link
        if (m_bRecursive && ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && EnterFolder(strPath))
            continue;
        return true;
    }
}
