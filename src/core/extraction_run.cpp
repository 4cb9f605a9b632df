// The extraction run: re-read the payload, prove the password, then clean or extract.
#include "output_file.h"
#include "payload_layout.h"
#include "protector.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "run_messages.h"
#include "run_progress.h"

#include <cstdio>
#include <memory>

int CQuelmProject::Execute(CWindowPort* pWindow) {
    if (!LoadPayload(m_strSourcePath)) {
        ShowRunError(g_szNoPayloadText);
        return 0;
    }
    AdoptPayload();
    // The provider is made for the mode just read, so a file replaced since it was chosen is never
    // unprotected with the provider of another mode.
    std::unique_ptr<CProtector> pProtector(CreateProtector(m_nMode));
    if (m_nMode > 0 && pProtector) {
        std::string strText = pProtector->DecryptHexText(m_strVerifier, m_strPassword);
        if (strText != g_szVerifierText) {
            ShowRunError(g_szWrongPasswordText);
            return 0;
        }
    }
    if (m_bClean)
        return CleanImage();
    PostProgress(pWindow, WM_EXTRACT_BEGIN, 0, 0);
    return m_bCompressed ? ExtractCompressed(pProtector.get(), pWindow) : ExtractStreams(pProtector.get(), pWindow);
}

namespace {

// Copies the first nLength bytes of source into a new file at strTarget.
int CopyImageBytes(CRawFile& source, const std::string& strSourcePath, int64_t nLength, const std::string& strTarget) {
    COutputFile target;
    if (!target.Create(strTarget)) {
        ShowCannotCreate(strTarget);
        return 0;
    }
    constexpr size_t nBlock = 1 << 20;
    std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[nBlock]);
    if (!source.Seek(0)) {
        ShowReadFailure(strSourcePath, SystemErrorText(source.LastError()));
        return 0;
    }
    for (int64_t nLeft = nLength; nLeft > 0;) {
        size_t nCount = nLeft < static_cast<int64_t>(nBlock) ? static_cast<size_t>(nLeft) : nBlock;
        if (!source.ReadExact(pBuffer.get(), nCount)) {
            ShowReadFailure(strSourcePath, source.LastError() ? SystemErrorText(source.LastError())
                                                              : "the file is shorter than its image");
            return 0;
        }
        if (!target.Write(pBuffer.get(), nCount)) {
            ShowWriteFailure(strTarget, target.LastError());
            return 0;
        }
        nLeft -= static_cast<int64_t>(nCount);
    }
    if (!target.Sync() || !target.Close()) {
        ShowWriteFailure(strTarget, target.LastError());
        return 0;
    }
    return 1;
}

} // namespace

int CQuelmProject::CleanImage() {
    CRawFile source;
    if (!source.OpenForReading(m_strSourcePath))
        return 0;
    if (!IsSameFile(m_strTargetPath, m_strSourcePath))
        return CopyImageBytes(source, m_strSourcePath, m_nImageLength, m_strTargetPath);

    // Cleaning the image itself cuts it back in place: the image bytes are never rewritten, so a
    // crash or a full disk cannot lose them.
    COutputFile target;
    if (!target.OpenExisting(m_strTargetPath)) {
        ShowCannotCreate(m_strTargetPath);
        return 0;
    }
    int64_t nLength = target.Length();
    if (nLength < 0) {
        ShowWriteFailure(m_strTargetPath, target.LastError());
        return 0;
    }
    if (nLength <= m_nImageLength) {
        // the payload went away since it was read
        ShowRunError(g_szNoPayloadText);
        return 0;
    }
    if (!target.Truncate(m_nImageLength) || !target.Sync() || !target.Close()) {
        ShowWriteFailure(m_strTargetPath, target.LastError());
        return 0;
    }
    return 1;
}

std::string CQuelmProject::MakeTempName(const std::string& strTempFolder, const std::tm* pLocalTime) {
    long nDay = 0, nHour = -1, nMinute = -1, nSecond = -1;
    if (pLocalTime != nullptr) {
        nDay = pLocalTime->tm_mday;
        nHour = pLocalTime->tm_hour;
        nMinute = pLocalTime->tm_min;
        nSecond = pLocalTime->tm_sec;
    }
    char szNumber[32];
    std::snprintf(szNumber, sizeof szNumber, "%ld", nDay * 86400 + nHour * 3600 + nMinute * 60 + nSecond);
    std::string strName = strTempFolder;
    if (strName.empty() || strName.back() != '/')
        strName += '/';
    return strName + szNumber;
}

std::string CQuelmProject::MakeTempName() {
    std::time_t now = std::time(nullptr);
    const std::tm* pLocal = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    return MakeTempName(TempFolder(), pLocal);
}
