// SPDX-License-Identifier: MIT
// A file that fuzz targets fill with each input, so the code under test can open it by path: in memory
// only where the system has such files (fuzz_input_file_posix.cpp), else in the temporary folder
// (fuzz_input_file_win32.cpp).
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
    int m_nFd; // the file in memory, where there is one
    std::string m_strPath;
};
