// SPDX-License-Identifier: MIT
#include "evidence_image.h"

#include "file_facts.h"
#include "tsk_error.h"
#include "tsk_read_loop.h"

#include "raw_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// EnCase files by their signature (E01 and L01, and the Ex01 form), anything else as raw (split
// segments are found beside the first): the library's own detection also tries formats this program
// does not read and leaks their handles when they do not fit.
TSK_IMG_TYPE_ENUM ImageTypeOf(const std::string& strPath) {
    static const unsigned char aEwf[8] = {'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
    static const unsigned char aLwf[8] = {'L', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
    static const unsigned char aEwf2[8] = {'E', 'V', 'F', '2', 0x0D, 0x0A, 0x81, 0x00};
    unsigned char aStart[8] = {};
    CRawFile file;
    if (file.OpenForReading(strPath) && file.ReadAt(0, aStart, sizeof aStart) == sizeof aStart &&
        (std::memcmp(aStart, aEwf, 8) == 0 || std::memcmp(aStart, aLwf, 8) == 0 || std::memcmp(aStart, aEwf2, 8) == 0))
        return TSK_IMG_TYPE_EWF_EWF;
    return TSK_IMG_TYPE_RAW;
}

} // namespace

CRunError CEvidenceImage::Open(const std::string& strPath) {
    m_pImage.reset();
    m_strPath = strPath;
    SFileFacts facts;
    int nError = 0;
    if (!QueryFileFacts(strPath, true, facts, nError))
        return {ERunError::NotAnImage, strPath, nError, {}};
    if (facts.eKind == EFileKind::Folder)
        return {ERunError::NotAnImage, strPath, EISDIR, {}};
    if (facts.eKind != EFileKind::File)
        return {ERunError::NotAnImage, strPath, 0, g_szNotRegularFile};
    ClearTskError();
    m_pImage.reset(tsk_img_open_utf8_sing(strPath.c_str(), ImageTypeOf(strPath), 0));
    if (!m_pImage)
        return TskError(strPath, "cannot be opened as a disk image");
    return {};
}

int64_t CEvidenceImage::ReadAt(int64_t nOffset, void* pBuffer, size_t nCount) const {
    if (!m_pImage || nOffset < 0)
        return -1;
    if (nOffset >= Size())
        return 0;
    nCount = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nCount), Size() - nOffset));
    return ReadUntilDone(nCount, [&](size_t nDone, size_t nLeft) {
        return tsk_img_read(m_pImage.get(), nOffset + static_cast<int64_t>(nDone), static_cast<char*>(pBuffer) + nDone,
                            nLeft);
    });
}

std::vector<std::string> CEvidenceImage::SegmentPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; m_pImage && i < m_pImage->num_img; ++i)
        paths.emplace_back(m_pImage->images[i]);
    return paths;
}
