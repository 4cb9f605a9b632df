// SPDX-License-Identifier: MIT
#include "fuzz_input_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

CFuzzInputFile::CFuzzInputFile() : m_nFd(memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (m_nFd < 0)
        std::abort();
    // Opening this path reopens the memory file through /proc, so code under test needs only a
    // file name.
    m_strPath = "/proc/self/fd/" + std::to_string(m_nFd);
}

CFuzzInputFile::~CFuzzInputFile() {
    close(m_nFd);
}

void CFuzzInputFile::Fill(const uint8_t* pData, size_t nSize) {
    // Truncating first keeps a shorter input from leaving the tail of the previous one behind it.
    if (ftruncate(m_nFd, 0) != 0 || (nSize > 0 && pwrite(m_nFd, pData, nSize, 0) != static_cast<ssize_t>(nSize)))
        std::abort();
}
