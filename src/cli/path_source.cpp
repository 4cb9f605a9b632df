// SPDX-License-Identifier: MIT
#include "path_source.h"

#include "file_facts.h"

#include <algorithm>
#include <istream>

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
    int nError = 0;
    if (!ListFolder(strFolder, folder.entries, nError))
        return false;
    std::string strPrefix = strFolder;
    if (strPrefix.back() != '/')
        strPrefix += '/';
    for (std::string& strEntry : folder.entries)
        strEntry.insert(0, strPrefix);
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
            SFileFacts facts;
            int nError = 0;
            if (!QueryFileFacts(strPath, false, facts, nError))
                return true; // gone or unreadable: the examination says so
            // links inside a walked folder are not followed
            if (facts.eKind == EFileKind::Link)
                continue;
            // a folder that cannot be listed is examined itself, which reports it
            if (facts.eKind == EFileKind::Folder && EnterFolder(strPath))
                continue;
            return true;
        }
        if (!NextGiven(strPath))
            return false;
        // a folder named by the user is walked even through a link
        if (m_bRecursive && IsFolder(strPath) && EnterFolder(strPath))
            continue;
        return true;
    }
}
