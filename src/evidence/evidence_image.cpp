// SPDX-License-Identifier: MIT
#include "evidence_image.h"

#include "file_facts.h"
#include "tsk_error.h"
#include "tsk_read_loop.h"

#include <algorithm>
#include <cerrno>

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
    m_pImage.reset(tsk_img_open_utf8_sing(strPath.c_str(), TSK_IMG_TYPE_DETECT, 0));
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
