// SPDX-License-Identifier: MIT
// A range of the evidence's raw stream taken as a carrier: a carved hit.
#pragma once

#include "carrier_source.h"

class CEvidenceImage;

class CImageRangeSource : public CCarrierSource {
public:
    // image outlives the source.
    CImageRangeSource(const CEvidenceImage& image, int64_t nStart, int64_t nLength)
        : m_image(image), m_nStart(nStart), m_nLength(nLength) {}

    int64_t Length() override { return m_nLength; }
    int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) override;

private:
    const CEvidenceImage& m_image;
    int64_t m_nStart;
    int64_t m_nLength;
};
