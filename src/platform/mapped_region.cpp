// SPDX-License-Identifier: MIT
#include "mapped_region.h"

#include "raw_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/mman.h>

CMappedRegion::~CMappedRegion() {
    Unmap();
}

bool CMappedRegion::Map(const CRawFile& file, int64_t nLength) {
    Unmap();
    if (file.Descriptor() < 0 || nLength <= 0 || static_cast<uint64_t>(nLength) > std::numeric_limits<size_t>::max()) {
        m_nLastError = EINVAL;
        return false;
    }
    void* pData = ::mmap(nullptr, static_cast<size_t>(nLength), PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (pData == MAP_FAILED) {
        m_nLastError = errno;
        return false;
    }
    m_pData = pData;
    m_nLength = static_cast<size_t>(nLength);
    m_nLastError = 0;
    return true;
}

void CMappedRegion::Unmap() {
    if (m_pData != nullptr) {
        ::munmap(m_pData, m_nLength);
        m_pData = nullptr;
        m_nLength = 0;
    }
}

void CMappedRegion::AdviseSequential() const {
    if (m_pData != nullptr)
        ::madvise(m_pData, m_nLength, MADV_SEQUENTIAL);
}

void CMappedRegion::Release(size_t nOffset, size_t nLength) const {
    if (m_pData != nullptr && nOffset < m_nLength)
        ::madvise(static_cast<unsigned char*>(m_pData) + nOffset, std::min(nLength, m_nLength - nOffset),
                  MADV_DONTNEED);
}
