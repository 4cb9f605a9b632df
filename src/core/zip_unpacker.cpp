// SPDX-License-Identifier: MIT
#include "zip_unpacker.h"

#include "code_page.h"
#include "entry_name_rules.h"
#include "entry_path.h"
#include "output_file.h"
#include "output_names.h"
#include "run_output.h"
#include "run_progress.h"
#include "run_stop.h"
#include "zip_handles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// The file type bits of a Unix mode, as an archive made on Unix stores them in the high half of an
// entry's external attributes.
constexpr uint32_t g_nUnixTypeMask = 0170000;
constexpr uint32_t g_nUnixFolder = 0040000;
constexpr uint32_t g_nUnixLink = 0120000;

// The Unix file type of external attributes stored on Unix.
uint32_t UnixFileType(zip_uint32_t nAttributes) {
    return (nAttributes >> 16) & g_nUnixTypeMask;
}

bool IsFolderEntry(zip_t* pZip, zip_uint64_t nIndex, const std::string& strName) {
    if (IsEntrySeparator(strName.back()))
        return true;
    zip_uint8_t nSystem = 0;
    zip_uint32_t nAttributes = 0;
    if (zip_file_get_external_attributes(pZip, nIndex, 0, &nSystem, &nAttributes) != 0)
        return false;
    if (nSystem == ZIP_OPSYS_UNIX)
        return UnixFileType(nAttributes) == g_nUnixFolder;
    // the MS-DOS folder attribute
    return nSystem == ZIP_OPSYS_DOS && (nAttributes & 0x10) != 0;
}

bool IsLinkEntry(zip_t* pZip, zip_uint64_t nIndex) {
    zip_uint8_t nSystem = 0;
    zip_uint32_t nAttributes = 0;
    return zip_file_get_external_attributes(pZip, nIndex, 0, &nSystem, &nAttributes) == 0 &&
           nSystem == ZIP_OPSYS_UNIX && UnixFileType(nAttributes) == g_nUnixLink;
}

bool Fail(CRunError& error, ERunError eKind, std::string strPath, int nSystemError, std::string strDetail = {}) {
    error = {eKind, std::move(strPath), nSystemError, std::move(strDetail)};
    return false;
}

// Records the entry as skipped for eReason.
bool Skip(SEntryResult& result, ESkipReason eReason) {
    result.bRecorded = true;
    result.file.eSkipped = eReason;
    return true;
}

// The end of an entry whose output could not be made or finished: an existing file of its name,
// strShown, is kept under the no-clobber option; anything else is a write failure.
bool KeptOrFailed(SEntryResult& result, const CRunOutput& output, const std::string& strShown) {
    if (!output.Skipped())
        return Fail(result.error, ERunError::ArchiveWrite, strShown, output.LastError());
    result.file.eSkipped = ESkipReason::Kept;
    result.file.strOutput = strShown;
    return true;
}

// False when the folder's file system has less room than the entry declares.
bool HasRoomFor(CFolder& folder, int64_t nDeclared) {
    int64_t nAvailable = folder.AvailableBytes();
    // when the system does not say, a full disk shows as a failing write
    return nAvailable < 0 || nDeclared <= nAvailable;
}

// The entry's name in the file system's encoding. A name without the UTF-8 flag is in the ANSI code
// page, as stream names are, where libzip would read it as CP437: under ZIP_FL_ENC_STRICT libzip
// converts every name that is not flagged and holds more than ASCII, so a strict name equal to the raw
// one is flagged UTF-8 or plain ASCII, and any other is converted from the code page.
bool ReadEntryName(zip_t* pZip, zip_uint64_t nIndex, int nCodePage, std::string& strName) {
    const char* szRaw = zip_get_name(pZip, nIndex, ZIP_FL_ENC_RAW);
    const char* szStrict = zip_get_name(pZip, nIndex, ZIP_FL_ENC_STRICT);
    if (szRaw == nullptr || szStrict == nullptr)
        return false;
    strName = std::strcmp(szRaw, szStrict) == 0 ? szRaw : AnsiToUtf8(szRaw, nCodePage);
    return true;
}

} // namespace

bool CZipUnpacker::Unpack(zip_uint64_t nIndex, const std::vector<std::string>& outputParts, SEntryResult& result) {
    result.bRecorded = false;
    CRunError& error = result.error;
    // an entry handed to a worker before a stop request is not started after it
    if (RunStopRequested())
        return Fail(error, ERunError::Interrupted, {}, 0, "stopped on request");
    std::string strName;
    zip_stat_t st;
    zip_stat_init(&st);
    if (!ReadEntryName(m_pZip, nIndex, m_nCodePage, strName) || zip_stat_index(m_pZip, nIndex, 0, &st) != 0)
        return true; // an entry whose information cannot be read is skipped
    // only files are unpacked, a folder being made when a file inside it is
    if (!strName.empty() && IsFolderEntry(m_pZip, nIndex, strName))
        return true;
    CRunFile& file = result.file;
    file.strName = strName;
    file.nDeclared = (st.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(st.size) : -1;
    std::vector<std::string> parts;
    if (!SplitEntryName(strName, parts))
        return Skip(result, ESkipReason::OutsideTarget);
    if (parts.empty())
        return Skip(result, ESkipReason::NoFileName);
    // a stored link is never made, so it can never lead a later entry outside the target
    if (IsLinkEntry(m_pZip, nIndex))
        return Skip(result, ESkipReason::StoredLink);
    // a name the target's file system would take for another place is skipped
    if (ESkipReason eFault = NamePartsFault(parts, m_run.config.eNameRules); eFault != ESkipReason::None)
        return Skip(result, eFault);
    // the parts as the run resolved them in the archive's order: names the file system takes for one are one
    parts = outputParts;

    CFolder folder;
    std::string strShown = m_run.strTargetPath;
    if (!OpenEntryFolder(parts, folder, strShown, error))
        return error ? false : Skip(result, ESkipReason::ThroughLink);
    const std::string strFolderShown = strShown;
    strShown += parts.back();

    result.bRecorded = true;
    CZipEntryFile pEntry(zip_fopen_index(m_pZip, nIndex, 0));
    if (!pEntry)
        return Fail(error, ERunError::ArchiveDamaged, strShown, 0, zip_error_strerror(zip_get_error(m_pZip)));
    CRunOutput output(m_run.options);
    if (!output.Create(folder, parts.back(), m_carrier))
        return KeptOrFailed(result, output, strShown);
    if (!m_run.options.bTestOnly && !HasRoomFor(folder, file.nDeclared))
        return Fail(error, ERunError::ArchiveWrite, strShown, ENOSPC);
    // an unfinished output is removed when it goes out of scope
    if (!CopyEntry(pEntry.get(), file.nDeclared, output, strShown, error))
        return false;
    // files are put in place in the archive's order; after an earlier failure this one is dropped
    if (m_waitTurn && !m_waitTurn(nIndex)) {
        result.bRecorded = false;
        return true;
    }
    // every earlier entry is in place now, so none of them can be reached by another name unseen; the
    // unfinished output is removed (a test writes nothing, so nothing can be reached)
    if (!m_run.options.bTestOnly && PartsAliasOtherFile(m_run.strTargetPath, parts, m_run.config.eNameRules))
        return Skip(result, ESkipReason::ShortNameAlias);
    // the copy has checked the length already; this holds the rule for damaged files all the same
    const bool bFinished = output.Finish(file.nDeclared >= 0 ? std::optional(file.nDeclared) : std::nullopt);
    strShown = strFolderShown + output.Name();
    file.nWritten = output.BytesWritten();
    file.bDamaged = output.Damaged();
    if (!bFinished)
        return KeptOrFailed(result, output, strShown);
    file.bComplete = !file.bDamaged;
    file.strSha256 = output.Sha256Hex();
    if (!m_run.options.bTestOnly)
        file.strOutput = strShown;
    return true;
}

std::vector<std::string> CZipUnpacker::OutputParts(zip_t* pZip, zip_uint64_t nIndex, int nCodePage,
                                                   COutputNames& names) {
    std::string strName;
    std::vector<std::string> parts;
    if (!ReadEntryName(pZip, nIndex, nCodePage, strName) || !SplitEntryName(strName, parts))
        return {};
    return names.Resolve(parts);
}

bool CZipUnpacker::OpenEntryFolder(const std::vector<std::string>& parts, CFolder& folder, std::string& strShown,
                                   CRunError& error) {
    if (m_run.options.bTestOnly) {
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            strShown += parts[i] + '/';
        return true;
    }
    if (!folder.Open(m_run.strTargetPath))
        return Fail(error, ERunError::ArchiveWrite, m_run.strTargetPath, folder.LastError());
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        strShown += parts[i];
        CFolder sub;
        if (!sub.OpenSubFolder(folder, parts[i])) {
            // a link already in the target is not followed: the entry is skipped
            if (sub.LastError() == ELOOP)
                return false;
            return Fail(error, ERunError::ArchiveWrite, strShown, sub.LastError());
        }
        folder = std::move(sub);
        strShown += '/';
    }
    return true;
}

bool CZipUnpacker::CopyEntry(zip_file_t* pEntry, int64_t nDeclared, CRunOutput& output, const std::string& strShown,
                             CRunError& error) {
    for (;;) {
        size_t nWanted = sizeof m_aBuffer;
        // one byte more than the entry has left to give shows that it is longer than declared, and
        // no more than that is inflated
        if (nDeclared >= 0)
            nWanted = static_cast<size_t>(
                std::min<int64_t>(static_cast<int64_t>(nWanted), nDeclared - output.BytesWritten() + 1));
        zip_int64_t nRead = zip_fread(pEntry, m_aBuffer, nWanted);
        if (nRead < 0)
            return Fail(error, ERunError::ArchiveDamaged, strShown, 0, zip_error_strerror(zip_file_get_error(pEntry)));
        if (nRead == 0)
            break;
        if (nDeclared >= 0 && output.BytesWritten() + nRead > nDeclared)
            return Fail(error, ERunError::ArchiveDamaged, strShown, 0, "larger than its declared size");
        if (!output.Write(m_aBuffer, static_cast<size_t>(nRead)))
            return Fail(error, ERunError::ArchiveWrite, strShown, output.LastError());
        CountProgressBytes(static_cast<uint64_t>(nRead));
        if (!m_waitTurn)
            PumpMessagesWhenDue(); // on the run's own thread: the window stays alive in a large entry
        if (RunStopRequested())
            return Fail(error, ERunError::Interrupted, strShown, 0, "stopped on request");
    }
    // libzip reports a short entry as an inconsistency on the last read; this holds when it does not
    if (nDeclared >= 0 && output.BytesWritten() != nDeclared)
        return Fail(error, ERunError::ArchiveDamaged, strShown, 0, "shorter than its declared size");
    return true;
}
