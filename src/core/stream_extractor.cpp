// Stream extraction: one output file per file entry, written from the file streams in order.
#include "chunk_pipeline.h"
#include "chunk_stream.h"
#include "code_page.h"
#include "output_file.h"
#include "payload_layout.h"
#include "protector.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "run_error.h"
#include "run_output.h"
#include "run_progress.h"

#include <cerrno>

namespace {

// True when the last part of a stored name names a file directly inside the target folder.
bool NamesFileInTarget(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos;
}

} // namespace

int CQuelmProject::ExtractStreams(CProtector* pProtector, CWindowPort* pWindow) {
    m_arrRunFiles.clear();
    return ExtractStreams(RunInputs(), pProtector, pWindow);
}

int CQuelmProject::ExtractStreams(const CRunInputs& run, CProtector* pProtector, CWindowPort* pWindow) {
    int nResult = 0;
    CRawFile source;
    if (!source.OpenForReading(run.strSourcePath))
        return 0;
    int64_t nStart = run.nImageLength + run.nHeaderLength;
    int64_t nEnd = run.nImageLength + run.nPayloadSize - g_nTrailerSize;
    if (!source.Seek(nStart)) {
        ReportRunError({ERunError::ReadFailed, run.strSourcePath, source.LastError(), {}});
        return 0;
    }
    CChunkStream stream(source, nStart, nEnd, run.strSourcePath);
    CChunkPipeline pipeline(stream, pProtector, run.strPassword);
    CFolder target;
    target.Open(run.strTargetPath);
    const int nCodePage = AnsiCodePage();

    for (size_t i = 0; i < run.arrFiles.size(); ++i) {
        PostProgress(pWindow, WM_EXTRACT_FILE, static_cast<intptr_t>(i + 1),
                     static_cast<intptr_t>(run.arrFiles.size()));
        const CFileEntry& entry = run.arrFiles[i];
        // the last part of the stored name, in the file system's encoding
        std::string strName = AnsiToUtf8(LastPathPart(entry.m_strName, nCodePage), nCodePage);
        std::string strPath = run.strTargetPath + strName;
        CRunFile& file = m_arrRunFiles.emplace_back();
        file.strName = AnsiToUtf8(entry.m_strName, nCodePage);
        file.nDeclared = entry.m_nSize;
        CRunOutput output(run.options);
        const bool bCreated = NamesFileInTarget(strName) && output.Create(target, strName, &source);
        if (!bCreated && !output.Skipped()) {
            ReportRunError(
                {ERunError::CannotCreate, strPath, NamesFileInTarget(strName) ? output.LastError() : EISDIR, {}});
            return 0;
        }
        nResult = 1;
        uint16_t nChunks = 0;
        if (!stream.ReadChunkCount(nChunks))
            return 0;
        if (!bCreated) {
            // an existing file is kept: its stream is read past, nothing is written
            file.bSkipped = true;
            file.strOutput = strPath;
            if (!stream.SkipChunks(nChunks))
                return 0;
            continue;
        }
        // a chunk the provider cannot unprotect is left out of its file, which is then short
        EPipelineResult eCopy = pipeline.Copy(
            nChunks, [&](const unsigned char* pData, size_t nCount) { return output.Write(pData, nCount); });
        if (eCopy == EPipelineResult::ReadFailed)
            return 0;
        if (eCopy == EPipelineResult::WriteFailed) {
            ReportRunError({ERunError::CannotWrite, strPath, output.LastError(), {}});
            return 0;
        }
        if (!output.Finish()) {
            if (output.Skipped()) {
                // the name was taken while the file was written
                file.bSkipped = true;
                file.strOutput = strPath;
                continue;
            }
            ReportRunError({ERunError::CannotWrite, strPath, output.LastError(), {}});
            return 0;
        }
        file.nWritten = output.BytesWritten();
        file.bComplete = file.nWritten == file.nDeclared;
        file.strSha256 = output.Sha256Hex();
        if (!run.options.bTestOnly)
            file.strOutput = strPath;
    }
    return nResult && ReportDamagedFiles(run);
}
