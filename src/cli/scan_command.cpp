// SPDX-License-Identifier: MIT
#include "scan_command.h"

#include "carrier_copy.h"
#include "cli_report.h"
#include "dfxml_writer.h"
#include "evidence_image.h"
#include "evidence_keys.h"
#include "evidence_layout.h"
#include "evidence_scan.h"
#include "file_facts.h"
#include "info_record.h"
#include "json_writer.h"
#include "offline_key_store.h"
#include "output_file.h"
#include "path_source.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "raw_file_source.h"
#include "scan_finding.h"
#include "scan_progress.h"
#include "system_error.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <ostream>

namespace {

// The image type the decoder gives a TGA image.
constexpr int32_t g_nTgaImageType = 7;

std::string FindingJson(const SInfoRecord& record, const SFindingPlace& place) {
    CJsonObject json = InfoJson(record);
    auto text = [&json](const char* szKey, const std::string& strText) {
        if (strText.empty())
            json.Null(szKey);
        else
            json.String(szKey, strText);
    };
    json.String("evidence", place.strEvidence);
    text("item", place.strId);
    if (place.partitionOffset)
        json.Number("partition_offset", *place.partitionOffset);
    else
        json.Null("partition_offset");
    text("fs", place.strFileSystem);
    text("fs_path", place.strFsPath);
    json.Bool("deleted", place.bDeleted).String("location", LocationWord(place.eLocation));
    if (place.nPayloadOffset >= 0)
        json.Number("payload_offset", place.nPayloadOffset);
    else
        json.Null("payload_offset");
    text("carrier_sha256", place.strSha256);
    static const char* const aTimeKeys[] = {"mtime", "atime", "ctime", "crtime"};
    for (size_t i = 0; i < 4; ++i)
        text(aTimeKeys[i], place.times.known[i] ? IsoTime(place.times.times[i]) : std::string());
    return json.Text() + "\n";
}

std::string FindingText(const SInfoRecord& record, const SFindingPlace& place) {
    std::string strLine = EscapeControls(record.strPath) + ": ";
    if (!place.strFileSystem.empty())
        strLine += place.strFileSystem + " " + EscapeControls(place.strFsPath) + (place.bDeleted ? " (deleted)" : "");
    else if (!place.strId.empty())
        strLine += std::string("carved from ") +
                   (place.eLocation == EHitLocation::Slack ? "allocated" : "unallocated") + " space";
    else
        strLine += "carrier file";
    if (place.nPayloadOffset >= 0)
        strLine += ", payload at byte " + std::to_string(place.nPayloadOffset);
    if (record.bDamaged)
        return strLine + ", payload header damaged\n";
    const size_t nFiles = record.files.size();
    strLine += ", " + std::to_string(nFiles) + (nFiles == 1 ? " hidden file (" : " hidden files (") +
               ProtectionWord(record.nMode) + ")";
    if (!record.strMasterKeyGuid.empty())
        strLine += ", master key " + record.strMasterKeyGuid +
                   (!record.bKeysGiven  ? ""
                    : !record.bKeysHold ? " not among the keys"
                    : record.bKeysOpen  ? " found and opened"
                                        : " found, does not open");
    return strLine + "\n";
}

// Prints the findings and the failures of a scan, and keeps whether any part could not be read.
class CScanReport {
public:
    CScanReport(std::ostream& out, std::ostream& err, bool bJson, CScanProgress& progress)
        : m_out(out), m_err(err), m_bJson(bJson), m_progress(progress) {}

    // Writes each finding into pDfxml too (null: none).
    void SetDfxml(CDfxmlWriter* pDfxml) { m_pDfxml = pDfxml; }

    // False when the report can no longer be written.
    bool Finding(const SInfoRecord& record, const SFindingPlace& place) {
        m_progress.Clear();
        if (m_pDfxml != nullptr) {
            if (CRunError error = m_pDfxml->Add(record, place)) {
                Failure(error);
                return false;
            }
        }
        if (record.bDamaged)
            Line(EscapeControls(record.strPath) + ": " + EscapeControls(record.strError));
        for (const std::string& strWarning : record.warnings)
            Line(EscapeControls(record.strPath) + ": " + EscapeControls(strWarning));
        m_out << (m_bJson ? FindingJson(record, place) : FindingText(record, place)) << std::flush;
        return static_cast<bool>(m_out);
    }
    void Failure(const CRunError& error) {
        m_bFailed = true;
        if (ExitCodeOf(error.eKind) == g_nExitCannotWrite)
            m_bWriteFailed = true;
        // a part of the evidence is named by its detail; a file that cannot be read by the reason
        if (error.eKind == ERunError::NotAnImage && !error.strDetail.empty() && error.strDetail != g_szNotRegularFile)
            Line(EscapeControls(error.strPath) + ": " + EscapeControls(error.strDetail));
        else
            Line(ErrorLine(error));
    }
    // The exit code: 7 when an output could not be written, 4 when a part could not be read, else 0.
    int ExitCode() const {
        return m_bWriteFailed ? g_nExitCannotWrite : m_bFailed ? g_nExitNotAnImage : g_nExitSuccess;
    }

private:
    void Line(const std::string& strText) {
        m_progress.Clear();
        m_err << "unquelm-cli: " << strText << "\n" << std::flush;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_bJson;
    CScanProgress& m_progress;
    CDfxmlWriter* m_pDfxml = nullptr;
    bool m_bFailed = false;
    bool m_bWriteFailed = false;
};

// True when the file at strPath holds a payload at its end, one whose header is damaged included.
bool HoldsPayload(const std::string& strPath) {
    CQuelmProject project;
    bool bDamaged = false;
    CRunErrorSinkGuard damaged([&bDamaged](const CRunError&) { bDamaged = true; });
    return project.LoadPayload(strPath) != 0 || bDamaged;
}

// A carrier file on disk, examined as `info` examines it; nothing is told of a file without a payload.
bool ScanCarrierFile(const std::string& strPath, const COfflineKeyStore* pKeys, CScanReport& report) {
    SInfoRecord record = ExamineFile(strPath, pKeys);
    if (!record.bReadable) {
        report.Failure({ERunError::NotAnImage, strPath, 0, record.strError});
        return true;
    }
    if (!record.bPayload && !record.bDamaged)
        return true;
    SFindingPlace place;
    place.strEvidence = strPath;
    if (record.bPayload)
        place.nPayloadOffset = record.nImageBytes;
    CRawFile file;
    if (!file.OpenForReading(strPath)) {
        report.Failure(UnopenableInputError(strPath, file));
        return true;
    }
    CRawFileSource source(file);
    if (CRunError error = HashCarrier(source, strPath, place.strSha256)) {
        report.Failure(error);
        return true;
    }
    return report.Finding(record, place);
}

// What every piece of evidence is scanned with.
struct SScanSettings {
    ECarving eCarving;
    unsigned nJobs;
    const CWindowsKeyOptions& keyOptions;
    const COfflineKeyStore* pGivenKeys; // the keys given, or null
    std::string strTempFolder;
};

// Scans a disk image, or examines a carrier file or any other file; false when the report can no
// longer be written.
bool ScanEvidence(const std::string& strEvidence, const SScanSettings& settings, CScanReport& report,
                  CScanProgress& progress) {
    CEvidenceImage image;
    if (CRunError error = image.Open(strEvidence)) {
        report.Failure(error);
        return true;
    }
    // A file that holds no partition table and no file system is a carrier when it ends with a
    // payload, and holds nothing to find when it is an image without one. A disk image is scanned
    // even when its last bytes are a carrier's: the walk and the carving find that carrier. TGA has no
    // signature that any stream could not pass for, so it does not count here.
    if (!CEvidenceLayout::Exists(image)) {
        if (HoldsPayload(strEvidence))
            return ScanCarrierFile(strEvidence, settings.pGivenKeys, report);
        CQuelmProject project;
        if (project.ProbeImage(strEvidence) && project.m_nImageType != g_nTgaImageType)
            return true;
    }
    // The keys of the Windows installations in the evidence, with those given, are collected when the
    // first payload that needs them is found: a scan without such payloads pays nothing for them.
    const std::vector<std::unique_ptr<CEvidenceFileSystem>>* pFileSystems = nullptr;
    bool bKeysCollected = false;
    std::shared_ptr<COfflineKeyStore> pKeys;
    auto collectKeys = [&] {
        bKeysCollected = true;
        auto pStore = std::make_shared<COfflineKeyStore>();
        int nFound = 0;
        for (const auto& pFileSystem : *pFileSystems)
            nFound += CollectEvidenceKeys(*pFileSystem, strEvidence, *pStore,
                                          [&](const CRunError& error) { report.Failure(error); });
        std::string strError;
        if (nFound > 0 || settings.keyOptions.Given())
            pKeys = settings.keyOptions.Load(strError, pStore);
    };
    auto fileSystemsFound = [&](const std::vector<std::unique_ptr<CEvidenceFileSystem>>& fileSystems) {
        pFileSystems = &fileSystems;
    };
    progress.Begin(strEvidence);
    CEvidenceScan scan(image, {settings.eCarving, settings.nJobs, fileSystemsFound,
                               [&progress](const SScanProgress& now) { progress.Update(now); }});
    auto hit = [&](const SEvidenceHit& found) {
        SFindingPlace place{strEvidence,         found.strId,          found.nPartitionOffset,
                            found.strFileSystem, found.strFsPath,      found.bDeleted,
                            found.eLocation,     found.nPayloadOffset, {},
                            found.times};
        const std::string strItem = strEvidence + "@" + found.strId;
        CCarrierCopy copy;
        if (CRunError error = copy.Make(*found.pSource, settings.strTempFolder, strItem)) {
            report.Failure(error);
            return true;
        }
        place.strSha256 = copy.Sha256();
        SInfoRecord record = ExamineFile(copy.Path(), pKeys ? pKeys.get() : settings.pGivenKeys);
        if (record.bPayload && (record.nMode == 3 || record.nMode == 4) && !bKeysCollected) {
            collectKeys();
            if (pKeys)
                record = ExamineFile(copy.Path(), pKeys.get());
        }
        record.strPath = strItem;
        return report.Finding(record, place);
    };
    const bool bGoesOn = scan.Run(hit, [&](const CRunError& error) { report.Failure(error); });
    progress.Clear();
    return bGoesOn;
}

} // namespace

CScanCommand::CScanCommand() : m_bErrIsTerminal(ErrorStreamTakesEscapes()) {}

std::string CScanCommand::Description() const {
    return "Finds every payload in disk images: raw (dd), split raw (give the first segment, .001)\n"
           "and EnCase (E01), opened read only and never mounted. Partition tables (MBR, GPT) and file\n"
           "systems (NTFS, FAT, exFAT, ext2-4, HFS+) are read by The Sleuth Kit; every file, allocated\n"
           "or deleted, is probed from its trailer and header alone. Then unallocated space and the\n"
           "parts no file system claims are carved for the trailer's signature (--carve: every byte of\n"
           "the stream; --no-carve: none). Each finding is printed as one line, or with --json as one\n"
           "JSON object (JSON Lines: the keys of info --json, schema 1, with path EVIDENCE@ID, and\n"
           "evidence, item, partition_offset, fs, fs_path, deleted, location, payload_offset,\n"
           "carrier_sha256, mtime, atime, ctime, crtime). info, test, extract and recover take\n"
           "EVIDENCE@ID in place of an image. A carrier image or a folder is examined as info does.\n"
           "A part that cannot be read is named on standard error and the scan goes on. Exit code 0\n"
           "when everything could be read (with or without findings), 4 otherwise.";
}

void CScanCommand::DefineOptions(CLI::App& app) {
    m_evidence.clear();
    m_bJson = m_bCarve = m_bNoCarve = false;
    m_strDfxml.clear();
    app.add_option("EVIDENCE", m_evidence, "disk images (or carrier images and folders) to scan")->required();
    app.add_flag("--json", m_bJson, "print one JSON object per finding (JSON Lines)");
    CLI::Option* pCarve = app.add_flag("--carve", m_bCarve, "carve every byte of the stream, not only free space");
    CLI::Option* pNoCarve = app.add_flag("--no-carve", m_bNoCarve, "carve nothing; walk the file systems only");
    pCarve->excludes(pNoCarve);
    app.add_option("--dfxml", m_strDfxml, "write the findings as DFXML into FILE as well")->type_name("FILE");
    DefineJobsOption(app, m_nJobs, "search while carving");
    m_windowsKeys.Define(app);
}

int CScanCommand::Execute(std::ostream& out, std::ostream& err) {
    // the keys given are read once, so that a file that cannot be read is a usage error at once
    std::string strKeysError;
    std::shared_ptr<COfflineKeyStore> pGivenKeys = m_windowsKeys.Load(strKeysError);
    if (!pGivenKeys)
        return UsageError(err, strKeysError);
    if (!m_windowsKeys.Given())
        pGivenKeys.reset();
    CScanProgress progress(err, m_bErrIsTerminal);
    CScanReport report(out, err, m_bJson, progress);
    CDfxmlWriter dfxml;
    if (!m_strDfxml.empty()) {
        if (CRunError error = dfxml.Open(m_strDfxml, m_evidence)) {
            report.Failure(error);
            return report.ExitCode();
        }
        report.SetDfxml(&dfxml);
    }
    // a damaged header is found while a carrier is examined: it goes to that carrier's record
    CRunErrorSinkGuard runErrors(InfoRunErrorSink);
    const SScanSettings settings{m_bCarve     ? ECarving::Whole
                                 : m_bNoCarve ? ECarving::None
                                              : ECarving::Unclaimed,
                                 m_nJobs, m_windowsKeys, pGivenKeys.get(), TempFolder()};
    for (const std::string& strEvidence : m_evidence) {
        bool bGoesOn = true;
        if (IsFolder(strEvidence)) {
            CPathSource files({strEvidence}, nullptr, '\n', true);
            for (std::string strPath; bGoesOn && files.Next(strPath);)
                bGoesOn = ScanCarrierFile(strPath, settings.pGivenKeys, report);
        } else {
            bGoesOn = ScanEvidence(strEvidence, settings, report, progress);
        }
        // the report cannot be written any more
        if (!bGoesOn)
            return report.ExitCode();
    }
    if (!m_strDfxml.empty()) {
        if (CRunError error = dfxml.Close())
            report.Failure(error);
    }
    return report.ExitCode();
}
