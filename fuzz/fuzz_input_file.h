// SPDX-License-Identifier: MIT
// An in-memory file that fuzz targets fill with each input, so the code under test can open it by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzInputFile {
public:
    CFuzzInputFile();
    ~CFuzzInputFile();
    CFuzzInputFile(const CFuzzInputFile&) = delete;
    CFuzzInputFile& operator=(const CFuzzInputFile&) = delete;

    // Replaces the file's content with the input.
    void Fill(const uint8_t* pData, size_t nSize);
    const std::string& Path() const { return m_strPath; }

private:
    int m_nFd;
    std::string m_strPath;
};
