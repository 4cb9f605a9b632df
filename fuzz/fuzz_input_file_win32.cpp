// SPDX-License-Identifier: MIT
// Windows has no file that lives in memory only: the input is a file in the temporary folder, removed at
// the end.
#include "fuzz_input_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

CFuzzInputFile::CFuzzInputFile() : m_nFd(-1) {
    std::random_device random;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("unquelm-fuzz-input-" + std::to_string(random()));
    const std::u8string strPath = path.generic_u8string();
    m_strPath.assign(strPath.begin(), strPath.end());
    Fill(nullptr, 0);
}

CFuzzInputFile::~CFuzzInputFile() {
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(std::u8string(m_strPath.begin(), m_strPath.end())), error);
}

void CFuzzInputFile::Fill(const uint8_t* pData, size_t nSize) {
    std::ofstream out(std::filesystem::path(std::u8string(m_strPath.begin(), m_strPath.end())),
                      std::ios::binary | std::ios::trunc);
    if (nSize > 0)
        out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    if (!out)
        std::abort();
}
