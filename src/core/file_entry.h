// SPDX-License-Identifier: MIT
// One row of a file list: a hidden file's name exactly as stored in the payload header (folder part
// included, in the ANSI code page) and its size as stored there.
#pragma once

#include <cstdint>
#include <string>

class CFileEntry {
public:
    CFileEntry() = default;
    CFileEntry(std::string strName, int32_t nSize) : m_strName(std::move(strName)), m_nSize(nSize) {}

    std::string m_strName;
    int32_t m_nSize = 0;
};
