// SPDX-License-Identifier: MIT
// A disk image opened as evidence: raw (dd), split raw (.001, .002, ...) or EnCase (E01), read only,
// never mounted, through The Sleuth Kit (which reads E01 through libewf). Its raw stream is what the
// offsets of a scan count in: for E01 the decoded bytes.
#pragma once

#include "run_error.h"
#include "tsk_handles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEvidenceImage {
public:
    // Opens the image at strPath (for split raw, its first segment; the others are found beside it);
    // an error says why it cannot be read.
    CRunError Open(const std::string& strPath);

    const std::string& Path() const { return m_strPath; }
    TSK_IMG_INFO* Handle() const { return m_pImage.get(); }
    // The length of the raw stream.
    int64_t Size() const { return m_pImage ? static_cast<int64_t>(m_pImage->size) : 0; }
    // True for a raw image, whose raw stream is its segments' bytes one after another.
    bool IsRaw() const { return m_pImage && m_pImage->itype == TSK_IMG_TYPE_RAW; }
    // The files the image is read from, in order (the segments of a split image).
    std::vector<std::string> SegmentPaths() const;
    // Reads up to nCount bytes of the raw stream from nOffset on; how many arrived (fewer only at its
    // end), or -1 after a failing read.
    int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) const;

private:
    CTskImage m_pImage;
    std::string m_strPath;
};
