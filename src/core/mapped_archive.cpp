// SPDX-License-Identifier: MIT
#include "mapped_archive.h"

#include "raw_file.h"

#include <algorithm>

bool CMappedArchive::Map(const CRawFile& file) {
    const int64_t nLength = file.Length();
    if (nLength < 0) {
        m_nLastError = file.LastError();
        return false;
    }
    // an empty archive has nothing to map; its readers read an empty buffer
    if (nLength == 0 || m_region.Map(file, nLength))
        return true;
    m_nLastError = m_region.LastError();
    return false;
}

void CMappedArchive::Release(uint64_t nOffset, uint64_t nLength) const {
    const uint64_t nMapped = m_region.Length();
    if (nOffset < nMapped)
        m_region.ReleaseWithin(static_cast<size_t>(nOffset), static_cast<size_t>(std::min(nLength, nMapped - nOffset)));
}

CZipArchive CMappedArchive::Open(std::string* pstrError) const {
    zip_error_t error;
    zip_error_init(&error);
    CZipArchive pZip;
    // an empty file is no archive, as libzip says of one it opens from a file (from a buffer it would
    // make an empty archive of it)
    if (m_region.Length() == 0)
        zip_error_set(&error, ZIP_ER_NOZIP, 0);
    else if (zip_source_t* pSource = zip_source_buffer_create(m_region.Data(), m_region.Length(), 0, &error)) {
        pZip.reset(zip_open_from_source(pSource, ZIP_RDONLY, &error));
        if (!pZip)
            zip_source_free(pSource);
    }
    if (!pZip && pstrError != nullptr)
        *pstrError = zip_error_strerror(&error);
    zip_error_fini(&error);
    return pZip;
}
