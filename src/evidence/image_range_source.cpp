// SPDX-License-Identifier: MIT
#include "image_range_source.h"

#include "evidence_image.h"

#include <algorithm>

int64_t CImageRangeSource::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    if (nOffset < 0)
        return -1;
    if (nOffset >= m_nLength)
        return 0;
    // Clips the count to the range's end: with m_nLength 100, offset 90 and 30 bytes asked, 10
    // bytes are read from m_nStart + 90.
    nCount = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nCount), m_nLength - nOffset));
    return m_image.ReadAt(m_nStart + nOffset, pBuffer, nCount);
}
