// SPDX-License-Identifier: MIT
#include "stream_extractor.h"

#include "chunk_pipeline.h"
#include "chunk_stream.h"
#include "code_page.h"
#include "entry_name_rules.h"
#include "entry_path.h"
#include "output_file.h"
#include "output_names.h"
#include "payload_layout.h"
#include "protector.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "run_error.h"
#include "run_output.h"
#include "run_progress.h"

#include <cerrno>
#include <optional>
#include <vector>

namespace {

// True when the last part of a stored name names a file directly inside the target folder.
bool NamesFileInTarget(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos;
}

// Opens the folder the file of parts goes into below target: all but the last part are folders, made
// when missing. False with the system error, or with none when a folder of its path is a link, which is
// never followed.
bool OpenFolderOfParts(const CFolder& target, const std::vector<std::string>& parts, CFolder& folder, int& nError) {
    CFolder current;
    if (!current.Open(target.Path())) {
        nError = current.LastError();
        return false;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        CFolder sub;
        if (!sub.OpenSubFolder(current, parts[i])) {
            nError = sub.LastError() == ELOOP ? 0 : sub.LastError();
            return false;
        }
        current = std::move(sub);
    }
    folder = std::move(current);
    return true;
}

} // namespace

int CStreamExtractor::Run(CProtector* pProtector, CWindowPort* pWindow) {
    const CRunInputs& run = m_run;
    if (run.arrFiles.empty()) {
        // a payload that lists no file has nothing to release: the run says so instead of ending quietly
        ReportRunError({ERunError::NoPayload, run.strSourcePath, 0, "the payload lists no files"});
        return 0;
    }
    int nResult = 0;
    CRawFile source;
    if (!source.OpenForReading(run.strSourcePath)) {
        ReportRunError(UnopenableInputError(run.strSourcePath, source));
        return 0;
    }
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
    const int nCodePage = run.config.nCodePage;
    COutputNames names(run.config.eNameRules);

    for (size_t i = 0; i < run.arrFiles.size(); ++i) {
        PostProgress(pWindow, WM_EXTRACT_FILE, static_cast<intptr_t>(i + 1),
                     static_cast<intptr_t>(run.arrFiles.size()));
        const CFileEntry& entry = run.arrFiles[i];
        CRunFile& file = m_files.emplace_back();
        file.strName = AnsiToUtf8(entry.m_strName, nCodePage);
        file.nDeclared = entry.m_nSize;
        // the folder of the output, its path for messages (ending in a separator), and the file's name
        CFolder keptFolder;
        const CFolder* pFolder = &target;
        std::string strFolderShown = run.strTargetPath;
        // the last part of the stored name, in the file system's encoding
        const std::string strLastPart = AnsiToUtf8(LastPathPart(entry.m_strName, nCodePage), nCodePage);
        // the path parts below the target: the last part alone, or with the stored folders kept, cleaned
        // as zip entry names are
        std::vector<std::string> parts;
        if (!NamesFileInTarget(strLastPart))
            file.eSkipped = ESkipReason::NoFileName;
        else if (!run.options.bKeepPaths)
            parts = {strLastPart};
        else if (!SplitEntryName(file.strName, parts) || parts.empty())
            file.eSkipped = ESkipReason::OutsideTarget;
        // a name the target's file system would take for another place is skipped
        if (!file.Skipped())
            file.eSkipped = NamePartsFault(parts, run.config.eNameRules);
        std::string strOutputName;
        if (!file.Skipped()) {
            parts = names.Resolve(parts);
            strOutputName = parts.back();
            // a test writes nothing, so no file can be reached by another name
            if (!run.options.bTestOnly && PartsAliasOtherFile(run.strTargetPath, parts, run.config.eNameRules))
                file.eSkipped = ESkipReason::ShortNameAlias;
        }
        if (!file.Skipped() && run.options.bKeepPaths) {
            int nError = 0;
            if (OpenFolderOfParts(target, parts, keptFolder, nError)) {
                pFolder = &keptFolder;
                strFolderShown = keptFolder.Path();
                if (strFolderShown.empty() || strFolderShown.back() != '/')
                    strFolderShown += '/';
            } else if (nError == 0) {
                file.eSkipped = ESkipReason::ThroughLink;
            } else {
                ReportRunError({ERunError::CannotCreate, run.strTargetPath + file.strName, nError, {}});
                return 0;
            }
        }
        std::optional<CRunOutput> output;
        if (!file.Skipped()) {
            output.emplace(run.options);
            if (!output->Create(*pFolder, strOutputName, source)) {
                if (!output->Skipped()) {
                    ReportRunError({ERunError::CannotCreate, strFolderShown + strOutputName, output->LastError(), {}});
                    return 0;
                }
                // an existing file is kept
                file.eSkipped = ESkipReason::Kept;
                file.strOutput = strFolderShown + strOutputName;
                output.reset();
            }
        }
        nResult = 1;
        uint16_t nChunks = 0;
        if (!stream.ReadChunkCount(nChunks))
            return 0;
        if (!output) {
            // nothing is written for this file: its stream is read past
            if (!stream.SkipChunks(nChunks))
                return 0;
            continue;
        }
        // a chunk the provider cannot unprotect is left out of its file, which is then short
        EPipelineResult eCopy = pipeline.Copy(nChunks, [&](const unsigned char* pData, size_t nCount) {
            return output->WriteChunk(stream, source, pProtector == nullptr, pData, nCount);
        });
        if (eCopy == EPipelineResult::ReadFailed || eCopy == EPipelineResult::Stopped)
            return 0;
        // a copy from a carrier cut short fails too: that is no fault of the output
        if (eCopy == EPipelineResult::WriteFailed || !output->Flush()) {
            if (!stream.ReportIfCut())
                ReportRunError({ERunError::CannotWrite, strFolderShown + strOutputName, output->LastError(), {}});
            return 0;
        }
        // the file takes its name only when the carrier still held every byte it was made of
        if (stream.ReportIfCut())
            return 0;
        const bool bFinished = output->Finish(entry.m_nSize);
        const std::string strPath = strFolderShown + output->Name();
        file.nWritten = output->BytesWritten();
        file.bDamaged = output->Damaged();
        if (!bFinished) {
            if (output->Skipped()) {
                // the name was taken while the file was written
                file.eSkipped = ESkipReason::Kept;
                file.strOutput = strPath;
                continue;
            }
            ReportRunError({ERunError::CannotWrite, strPath, output->LastError(), {}});
            return 0;
        }
        file.bComplete = !file.bDamaged;
        file.strSha256 = output->Sha256Hex();
        if (!run.options.bTestOnly)
            file.strOutput = strPath;
    }
    if (stream.ReportIfCut())
        return 0;
    return nResult;
}
