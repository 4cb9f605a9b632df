// SPDX-License-Identifier: MIT
// The extraction run: re-read the payload, prove the password, then clean or extract, and check the
// files written for damage.
#include "code_page.h"
#include "compressed_extractor.h"
#include "damage_check.h"
#include "file_facts.h"
#include "output_file.h"
#include "payload_layout.h"
#include "protector.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "run_error.h"
#include "run_messages.h"
#include "run_output.h"
#include "run_progress.h"
#include "run_stop.h"
#include "stream_extractor.h"
#include "verifier_check.h"

#include <algorithm>
#include <memory>

CRunInputs CQuelmProject::RunInputs() const {
    CRunInputs run;
    run.strSourcePath = m_strSourcePath;
    run.strTargetPath = m_strTargetPath;
    run.strPassword = m_strPassword;
    run.nImageLength = m_nImageLength;
    run.nHeaderLength = m_nHeaderLength;
    run.nPayloadSize = m_nPayloadSize;
    run.arrFiles.reserve(m_arrFiles.size());
    for (const auto& pEntry : m_arrFiles)
        run.arrFiles.push_back(*pEntry);
    run.options = m_runOptions;
    run.config = m_runConfig ? *m_runConfig : RunConfigFromEnvironment();
    return run;
}

CRunConfig RunConfigFromEnvironment() {
    return {TempFolder(), AnsiCodePage(), FileSystemNameRules()};
}

int CQuelmProject::Execute(CWindowPort* pWindow) {
    m_arrRunFiles.clear();
    ClearRunStop();
    if (!LoadPayload(m_strSourcePath)) {
        ReportRunError({ERunError::NoPayload, m_strSourcePath, 0, {}});
        return 0;
    }
    AdoptPayload();
    // everything the run needs is copied now: the window may handle user input while it runs
    const CRunInputs run = RunInputs();
    const bool bClean = m_bClean != 0;
    const bool bCompressed = m_bCompressed != 0;
    // The provider is made for the mode just read, so a file replaced since it was chosen is never
    // unprotected with the provider of another mode.
    std::unique_ptr<CProtector> pProtector(CreateProtector(m_nMode));
    if (m_nMode > 0 && pProtector) {
        if (!pProtector->IsAvailable()) {
            ReportRunError({ERunError::ProtectionUnavailable, m_strSourcePath, 0, {}});
            return 0;
        }
        // the same check as password recovery makes for each candidate
        std::unique_ptr<CVerifierCheck> pCheck = pProtector->MakeVerifierCheck(m_strVerifier, g_szVerifierText);
        if (!pCheck->Matches(run.strPassword)) {
            ReportRunError({ERunError::WrongPassword, m_strSourcePath, 0, {}});
            return 0;
        }
    }
    if (bClean)
        return CleanImage(run);
    CByteProgressScope progress(pWindow);
    PostProgress(pWindow, WM_EXTRACT_BEGIN, 0, 0);
    // the file streams fill the bar, or its first half when the zip archive's entries fill the second
    const int64_t nStreamBytes = run.nPayloadSize - run.nHeaderLength - g_nTrailerSize;
    BeginProgressStretch(static_cast<uint64_t>(std::max<int64_t>(nStreamBytes, 0)), 0,
                         bCompressed ? g_nProgressUnits / 2 : g_nProgressUnits);
    const int nResult = Extract(run, bCompressed, pProtector.get(), pWindow);
    FlushByteProgress();
    return nResult;
}

int CQuelmProject::ExtractStreams(CProtector* pProtector, CWindowPort* pWindow) {
    m_arrRunFiles.clear();
    return Extract(RunInputs(), false, pProtector, pWindow);
}

int CQuelmProject::ExtractCompressed(CProtector* pProtector, CWindowPort* pWindow) {
    m_arrRunFiles.clear();
    return Extract(RunInputs(), true, pProtector, pWindow);
}

int CQuelmProject::Extract(const CRunInputs& run, bool bCompressed, CProtector* pProtector, CWindowPort* pWindow) {
    const int nResult = bCompressed ? CCompressedExtractor(run, m_arrRunFiles).Run(pProtector, pWindow)
                                    : CStreamExtractor(run, m_arrRunFiles).Run(pProtector, pWindow);
    // the extractors only record what became of each file; a damaged one fails the run here
    return nResult && CDamageCheck(run).Check(m_arrRunFiles);
}

const char* SkipReasonText(ESkipReason eReason) {
    switch (eReason) {
    case ESkipReason::None:
        break;
    case ESkipReason::Kept:
        return "a file of its name exists and was kept";
    case ESkipReason::OutsideTarget:
        return "its stored path leads outside the target folder";
    case ESkipReason::NoFileName:
        return "its stored name ends without a file name";
    case ESkipReason::StoredLink:
        return "it is stored as a link, and links are never made";
    case ESkipReason::ThroughLink:
        return "its stored path leads through a link";
    case ESkipReason::DeviceName:
        return "its stored name holds a name Windows gives to a device";
    case ESkipReason::DataStream:
        return "its stored name names an alternate data stream";
    case ESkipReason::DotOrSpaceEnd:
        return "a part of its stored name ends in a dot or a space, which Windows drops";
    case ESkipReason::ForbiddenCharacter:
        return "its stored name has a character Windows does not allow in names";
    case ESkipReason::ShortNameAlias:
        return "its stored name is the short name of another file there";
    }
    return "";
}

std::string SkippedFilesText(const std::vector<CRunFile>& files) {
    std::string strText;
    for (const CRunFile& file : files)
        if (file.Skipped())
            strText += "\n" + file.strName + ": " + SkipReasonText(file.eSkipped);
    return strText.empty() ? strText : g_szSkippedFilesText + strText;
}

namespace {

// Copies the first nLength bytes of source into a new file at strTarget.
int CopyImageBytes(CRawFile& source, const std::string& strSourcePath, int64_t nLength, const std::string& strTarget) {
    COutputFile target;
    if (!target.Create(strTarget)) {
        ReportRunError({ERunError::CannotCreate, strTarget, target.LastError(), {}});
        return 0;
    }
    constexpr size_t nBlock = 1 << 20;
    std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[nBlock]);
    if (!source.Seek(0)) {
        ReportRunError({ERunError::ReadFailed, strSourcePath, source.LastError(), {}});
        return 0;
    }
    for (int64_t nLeft = nLength; nLeft > 0;) {
        size_t nCount = nLeft < static_cast<int64_t>(nBlock) ? static_cast<size_t>(nLeft) : nBlock;
        if (!source.ReadExact(pBuffer.get(), nCount)) {
            ReportRunError({ERunError::ReadFailed, strSourcePath, source.LastError(),
                            source.LastError() ? "" : "the file is shorter than its image"});
            return 0;
        }
        if (!target.Write(pBuffer.get(), nCount)) {
            ReportRunError({ERunError::CannotWrite, strTarget, target.LastError(), {}});
            return 0;
        }
        nLeft -= static_cast<int64_t>(nCount);
    }
    if (!target.Sync() || !target.Close()) {
        ReportRunError({ERunError::CannotWrite, strTarget, target.LastError(), {}});
        return 0;
    }
    return 1;
}

} // namespace

int CQuelmProject::CleanImage() {
    return CleanImage(RunInputs());
}

int CQuelmProject::CleanImage(const CRunInputs& run) {
    CRawFile source;
    if (!source.OpenForReading(run.strSourcePath)) {
        ReportRunError(UnopenableInputError(run.strSourcePath, source));
        return 0;
    }
    if (!IsSameFile(run.strTargetPath, run.strSourcePath))
        return CopyImageBytes(source, run.strSourcePath, run.nImageLength, run.strTargetPath);

    // Cleaning the image itself cuts it back in place: the image bytes are never rewritten, so a
    // crash or a full disk cannot lose them.
    COutputFile target;
    if (!target.OpenExisting(run.strTargetPath)) {
        ReportRunError({ERunError::CannotCreate, run.strTargetPath, target.LastError(), {}});
        return 0;
    }
    int64_t nLength = target.Length();
    if (nLength < 0) {
        ReportRunError({ERunError::CannotWrite, run.strTargetPath, target.LastError(), {}});
        return 0;
    }
    if (nLength <= run.nImageLength) {
        // the payload went away since it was read
        ReportRunError({ERunError::NoPayload, run.strTargetPath, 0, {}});
        return 0;
    }
    if (!target.Truncate(run.nImageLength) || !target.Sync() || !target.Close()) {
        ReportRunError({ERunError::CannotWrite, run.strTargetPath, target.LastError(), {}});
        return 0;
    }
    return 1;
}
