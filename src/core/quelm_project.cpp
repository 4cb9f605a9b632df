// SPDX-License-Identifier: MIT
#include "quelm_project.h"

#include "image_decoder.h"

#include <cstdio>

// The single document, declared extern in the header; its constructor runs Reset.
CQuelmProject theProject;

CQuelmProject::CQuelmProject() {
    Reset();
}

CQuelmProject::~CQuelmProject() {
    Reset();
}

// Swapping with an empty array frees the storage; m_bClean, m_bHasPayload and the payload fields
// other than its file list are left as they are.
void CQuelmProject::Reset() {
    m_nOperation = 0;
    m_strTargetPath.clear();
    m_strSourcePath.clear();
    CFileEntryArray().swap(m_arrFiles);
    CFileEntryArray().swap(m_arrPayloadFiles);
    m_strPassword.clear();
    m_nMode = 0;
    m_bCompressed = 0;
    m_strVerifier.clear();
    m_nHeight = 0;
    m_nWidth = 0;
    m_nImageLength = 0;
    m_nImageType = -1;
}

// The facts change only after a successful ping, and a carrier without a payload still probes as
// 1; LoadPayload opens the file again to look for one.
int CQuelmProject::ProbeImage(const std::string& strPath, CRunError* pError) {
    CImageDecoder decoder;
    if (!decoder.Ping(strPath, pError))
        return 0;
    m_nHeight = decoder.Height();
    m_nWidth = decoder.Width();
    m_nImageType = decoder.ImageType();
    m_strSourcePath = strPath;
    m_bPayloadFound = LoadPayload(strPath);
    return 1;
}

// Each entry is copied anew, so the working list can change without touching the one read from the
// payload.
void CQuelmProject::AdoptPayload() {
    m_arrFiles.clear();
    for (const auto& pEntry : m_arrPayloadFiles)
        m_arrFiles.push_back(std::make_unique<CFileEntry>(pEntry->m_strName, pEntry->m_nSize));
    m_nMode = m_nPayloadMode;
    m_bCompressed = m_bPayloadCompressed;
    m_strVerifier = m_strPayloadVerifier;
    m_bHasPayload = m_bPayloadFound;
}

// Codes 0 and 5, and the -1 that Reset sets, fall to the default.
const char* ImageFormatWord(int32_t nImageType) {
    switch (nImageType) {
    case 1:
        return "Bitmap";
    case 2:
        return "Gif";
    case 3:
        return "JPEG";
    case 4:
        return "PNG";
    case 6:
        return "TIF";
    case 7:
        return "TGA";
    case 8:
        return "PCX";
    default:
        return "Unknow";
    }
}

// The payload lines follow only when one was found; Encrypted reads Yes for any nonzero mode.
std::string CQuelmProject::GetInfoText() const {
    char szLine[64];
    std::string strText = "Format : ";
    strText += ImageFormatWord(m_nImageType);
    strText += "\n";
    std::snprintf(szLine, sizeof szLine, "Width  : %d\n", m_nWidth);
    strText += szLine;
    std::snprintf(szLine, sizeof szLine, "Height : %d\n", m_nHeight);
    strText += szLine;
    strText += "Quelmed:";
    strText += m_bPayloadFound ? "Yes\n" : "No\n";
    if (m_bPayloadFound) {
        std::snprintf(szLine, sizeof szLine, "Count  : %d\n", static_cast<int>(m_arrPayloadFiles.size()));
        strText += szLine;
        std::snprintf(szLine, sizeof szLine, "Compressed: %s\n", m_bPayloadCompressed ? "Yes" : "No");
        strText += szLine;
        std::snprintf(szLine, sizeof szLine, "Encrypted: %s\n", m_nPayloadMode ? "Yes" : "No");
        strText += szLine;
    }
    return strText;
}
