// Stream extraction: one output file per file entry, written from the file streams in order.
#include "chunk_stream.h"
#include "code_page.h"
#include "output_file.h"
#include "payload_layout.h"
#include "protector.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "run_messages.h"
#include "run_progress.h"

#include <memory>

namespace {

// True when the last part of a stored name names a file directly inside the target folder.
bool NamesFileInTarget(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos;
}

} // namespace

int CQuelmProject::ExtractStreams(CProtector* pProtector, CWindowPort* pWindow) {
    int nResult = 0;
    CRawFile source;
    if (!source.OpenForReading(m_strSourcePath))
        return 0;
    int64_t nStart = m_nImageLength + m_nHeaderLength;
    int64_t nEnd = m_nImageLength + m_nPayloadSize - g_nTrailerSize;
    if (!source.Seek(nStart)) {
        ShowReadFailure(m_strSourcePath, SystemErrorText(source.LastError()));
        return 0;
    }
    CChunkStream stream(source, nStart, nEnd, m_strSourcePath);
    CFolder target;
    target.Open(m_strTargetPath);
    const int nCodePage = AnsiCodePage();

    for (size_t i = 0; i < m_arrFiles.size(); ++i) {
        PostProgress(pWindow, WM_EXTRACT_FILE, static_cast<intptr_t>(i + 1), static_cast<intptr_t>(m_arrFiles.size()));
        // the last part of the stored name, in the file system's encoding
        std::string strName = AnsiToUtf8(LastPathPart(m_arrFiles[i]->m_strName, nCodePage), nCodePage);
        std::string strPath = m_strTargetPath + strName;
        COutputFile output;
        if (!NamesFileInTarget(strName) || !output.CreateIn(target, strName, &source)) {
            ShowCannotCreate(strPath);
            return 0;
        }
        nResult = 1;
        uint16_t nChunks = 0;
        if (!stream.ReadChunkCount(nChunks))
            return 0;
        for (uint16_t nChunk = 0; nChunk < nChunks; ++nChunk) {
            // a chunk the provider cannot unprotect is left out of its file
            EChunkCopy eCopy = stream.CopyChunk(pProtector, m_strPassword, output);
            if (eCopy == EChunkCopy::ReadFailed)
                return 0;
            if (eCopy == EChunkCopy::WriteFailed) {
                ShowWriteFailure(strPath, output.LastError());
                return 0;
            }
        }
        if (!output.Close()) {
            ShowWriteFailure(strPath, output.LastError());
            return 0;
        }
    }
    return nResult;
}
