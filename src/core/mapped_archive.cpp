// SPDX-License-Identifier: MIT
#include "mapped_archive.h"

#include "raw_file.h"

#include <algorithm>

bool CMappedArchive::Map(const CRawFile& file) {
    return m_region.Map(file, file.Length());
}

void CMappedArchive::Release(uint64_t nOffset, uint64_t nLength) const {
    const uint64_t nMapped = m_region.Length();
    if (nOffset < nMapped)
        m_region.ReleaseWithin(static_cast<size_t>(nOffset), static_cast<size_t>(std::min(nLength, nMapped - nOffset)));
}

CZipArchive CMappedArchive::Open() const {
    zip_error_t error;
    zip_error_init(&error);
    CZipArchive pZip;
    if (zip_source_t* pSource = zip_source_buffer_create(m_region.Data(), m_region.Length(), 0, &error)) {
        pZip.reset(zip_open_from_source(pSource, ZIP_RDONLY, &error));
        if (!pZip)
            zip_source_free(pSource);
    }
    zip_error_fini(&error);
    return pZip;
}
