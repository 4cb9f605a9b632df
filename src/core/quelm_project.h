// SPDX-License-Identifier: MIT
// The one document the whole wizard works on: the chosen carrier image and its facts, the values read
// from its payload, their working copy, and what the user chose for the run.
#pragma once

#include "file_entry.h"
#include "file_name_rules.h"
#include "run_error.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCarrierSource;
class CProtector;
struct CRunError;
class CWindowPort;

using CFileEntryArray = std::vector<std::unique_ptr<CFileEntry>>;

// Why a run left a hidden file out on purpose.
enum class ESkipReason {
    None,
    Kept,          // an existing file of the output's name was kept (strOutput names it)
    OutsideTarget, // its stored path is absolute, starts with a drive letter or climbs with ".." (under
                   // Windows rules: any part starts with a drive letter)
    NoFileName,    // its stored name ends without a file name ("", ".", "..", a closing separator)
    StoredLink,    // a zip entry stored as a link, which is never made
    ThroughLink,   // its stored folders lead through a link in the target
    // under Windows rules (see NamePartFault): a part of its stored name ...
    DeviceName,         // ... is the name of a device (CON, NUL.txt, COM1, ...)
    DataStream,         // ... names an alternate data stream (holds a ':')
    DotOrSpaceEnd,      // ... ends in a dot or a space, which Windows drops
    ForbiddenCharacter, // ... holds a character Windows does not allow in names
    ShortNameAlias,     // ... is the short (8.3) name of another file in its folder
};

// What a run did with one hidden file (a file entry, or an entry of a zip payload).
struct CRunFile {
    std::string strName;    // the stored name, in the file system's encoding
    std::string strOutput;  // the path written (NAME.damaged for a damaged file); empty when none
    int64_t nDeclared = -1; // the size the payload states, -1 when it states none
    int64_t nWritten = 0;   // the bytes that reached the output
    bool bComplete = false; // written in full (as many bytes as declared) and put in place
    bool bDamaged = false;  // read to its end, but its length differs from the declared size
    ESkipReason eSkipped = ESkipReason::None;
    std::string strSha256; // the written bytes' SHA-256 in hex, when the run was asked to hash

    bool Skipped() const { return eSkipped != ESkipReason::None; }
};

// Why a file was skipped, as one clause for the user ("its stored path leads outside the target folder").
const char* SkipReasonText(ESkipReason eReason);
// The lines that tell the wizard's user which files a run skipped and why; empty when it skipped none.
std::string SkippedFilesText(const std::vector<CRunFile>& files);

// How a run treats its outputs; the wizard leaves them as they are.
struct CRunOptions {
    bool bTestOnly = false;    // read and check everything, write no output file
    bool bHashOutputs = false; // give every file's SHA-256
    bool bNoClobber = false;   // an existing file of an output's name is kept; that file is skipped
    bool bKeepPaths = false;   // the folder parts of stored names are kept below the target
};

// The system's settings a run works with, read once when its inputs are made and passed down.
struct CRunConfig {
    std::string strTempFolder; // where the temporary archive is made
    int nCodePage = 1252;      // the ANSI code page of the stored names
    // the naming rules of the target's file system, which decide what an output may be named
    ENameRules eNameRules = FileSystemNameRules();
};

// The environment's settings: $TMPDIR (else /tmp), the code page of the locale and the file system's
// naming rules.
CRunConfig RunConfigFromEnvironment();

// The run's inputs, copied when it starts, so that the window's handling of progress messages cannot
// change them under a running extraction.
struct CRunInputs {
    std::string strSourcePath;
    std::string strTargetPath;
    std::string strPassword;
    int64_t nImageLength = 0;
    int32_t nHeaderLength = 0;
    int32_t nPayloadSize = 0;
    std::vector<CFileEntry> arrFiles;
    CRunOptions options;
    CRunConfig config;
};

// Where the members live:
//   quelm_project.cpp         Reset, ProbeImage, AdoptPayload, GetInfoText
//   payload_reader.cpp        LoadPayload, ParseHeader
//   extraction_run.cpp        RunInputs, Execute, CleanImage, ExtractStreams, ExtractCompressed and
//                             Extract, which runs CStreamExtractor (stream_extractor.*) or
//                             CCompressedExtractor (compressed_extractor.*), then CDamageCheck
//                             (damage_check.*)
//   temporary_archive.cpp     MakeTempName, beside CTemporaryArchive, the archive it names
class CQuelmProject {
public:
    CQuelmProject();
    virtual ~CQuelmProject();
    CQuelmProject(const CQuelmProject&) = delete;
    CQuelmProject& operator=(const CQuelmProject&) = delete;

    // Clears the document for a new run; the payload values read last stay until the next probe.
    void Reset();
    // 1 when the file at path is an image the decoder reads (then m_bPayloadFound tells about its
    // payload), else 0 with *pError (when given) saying why. Only the image's size and format are read,
    // never its pixels.
    int ProbeImage(const std::string& strPath, CRunError* pError = nullptr);
    // 1 when a payload header was found at the end of the file and decoded, else 0. A header that
    // cannot be decoded is reported (ERunError::HeaderDamaged); finding no payload is not.
    int LoadPayload(const std::string& strPath);
    // The same for a carrier read through source; strName names it in a report.
    int LoadPayload(CCarrierSource& source, const std::string& strName);
    // Decodes a whole header of nLength bytes (followed by one zero byte); 0 after a reading error,
    // with *pDetail (when given) naming the field that lies beyond the header.
    int ParseHeader(const unsigned char* pHeader, uint32_t nLength, std::string* pDetail = nullptr);
    // Copies the payload values into the working fields.
    void AdoptPayload();
    // The facts text shown on the image page.
    std::string GetInfoText() const;

    // The run: re-reads and adopts the payload, proves the password, then cleans the image or writes
    // the hidden files, posting progress to pWindow. 1 when the work was done, else 0 (after a message).
    int Execute(CWindowPort* pWindow);
    // Cuts the carrier image back to its image bytes; called by Execute.
    int CleanImage();
    // Writes the files of an uncompressed payload into the target folder, unprotecting each chunk with
    // pProtector when there is one.
    int ExtractStreams(CProtector* pProtector, CWindowPort* pWindow);
    // Copies the zip archive of a compressed payload to a temporary file and unpacks it into the
    // target folder.
    int ExtractCompressed(CProtector* pProtector, CWindowPort* pWindow);
    // The run's inputs as the document holds them now.
    CRunInputs RunInputs() const;
    // The temporary folder followed by a number made of the local day of the month and time.
    static std::string MakeTempName(const std::string& strTempFolder);
    // The same for a given folder and local time (none: the time could not be had).
    static std::string MakeTempName(const std::string& strTempFolder, const std::tm* pLocalTime);

    int32_t m_nOperation = 0;
    std::string m_strSourcePath;
    std::string m_strTargetPath;
    CFileEntryArray m_arrFiles;
    int32_t m_nMode = 0;
    std::string m_strPassword;
    int32_t m_bClean = 0;
    int32_t m_bCompressed = 0;
    int32_t m_bHasPayload = 0;
    // 64-bit so that a carrier image above 2 GiB keeps its true image length.
    int64_t m_nImageLength = 0;
    std::string m_strVerifier;
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    int32_t m_nImageType = -1;
    int32_t m_nPayloadMode = 0;
    int32_t m_nPayloadSize = 0;
    int32_t m_bPayloadFound = 0;
    int32_t m_bPayloadCompressed = 0;
    std::string m_strPayloadVerifier;
    int32_t m_nHeaderLength = 0;
    CFileEntryArray m_arrPayloadFiles;

    // Set by the caller before Execute; kept across Reset.
    CRunOptions m_runOptions;
    // Set by a caller to run with other settings than the environment's; kept across Reset.
    std::optional<CRunConfig> m_runConfig;
    // What the last run did with each file, in the payload's order.
    std::vector<CRunFile> m_arrRunFiles;

private:
    int CleanImage(const CRunInputs& run);
    // Writes the hidden files with the extractor of the payload's kind, recording each in
    // m_arrRunFiles, then fails the run when one of them is damaged.
    int Extract(const CRunInputs& run, bool bCompressed, CProtector* pProtector, CWindowPort* pWindow);
};

extern CQuelmProject theProject;

// The line of the facts text that names the format of image type nImageType, without "Format : "
// and the line feed ("Bitmap", "Gif", ..., "Unknow").
const char* ImageFormatWord(int32_t nImageType);
