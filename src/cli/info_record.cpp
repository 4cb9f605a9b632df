// SPDX-License-Identifier: MIT
#include "info_record.h"

#include "carrier_probe.h"
#include "cli_report.h"
#include "code_page.h"
#include "file_facts.h"
#include "json_writer.h"
#include "offline_data_protection.h"
#include "quelm_project.h"

namespace {

// The record of the examination running on this thread (the run-error sink is shared).
thread_local SInfoRecord* t_pRecord = nullptr;

// Types that are not listed, such as 5 or -1, give "other".
const char* FormatWord(int32_t nImageType) {
    switch (nImageType) {
    case 1:
        return "bmp";
    case 2:
        return "gif";
    case 3:
        return "jpeg";
    case 4:
        return "png";
    case 6:
        return "tiff";
    case 7:
        return "tga";
    case 8:
        return "pcx";
    default:
        return "other";
    }
}

// The master key a profile-protected payload needs, and whether the given keys hold and open it.
void CheckWindowsKeys(SInfoRecord& record, const std::string& strVerifierHex, const COfflineKeyStore* pKeys) {
    // An empty store stands in when no keys are given, and the third argument tells
    // CheckOfflineKeys that none were given.
    static const COfflineKeyStore noKeys;
    SOfflineKeyCheck check = CheckOfflineKeys(pKeys != nullptr ? *pKeys : noKeys, strVerifierHex, pKeys != nullptr);
    // A verifier that is no data-protection blob gives only a warning. The key fields stay empty,
    // so the master-key lines are left out.
    if (!check.bBlob) {
        record.warnings.push_back("the password verifier is no data-protection blob (" + check.strBlobError + ")");
        return;
    }
    record.strMasterKeyGuid = check.strMasterKeyGuid;
    record.bKeysGiven = pKeys != nullptr;
    record.bKeysHold = check.bHeld;
    // The key counts as open only when it is held and the lookup opened it. A held key that does
    // not open keeps the lookup's detail for the report.
    record.bKeysOpen = check.bHeld && check.lookup.eState == EMasterKeyState::Opened;
    if (check.bHeld && !record.bKeysOpen)
        record.strKeysDetail = check.lookup.strDetail;
}

} // namespace

// The project is local to the call, so each thread examines with a project of its own.
SInfoRecord ExamineFile(const std::string& strPath, const COfflineKeyStore* pKeys) {
    SInfoRecord record;
    record.strPath = strPath;
    // ProbeCarrier may report a damaged header through the run-error sink. Pointing t_pRecord at
    // this record while the probe runs sends that report here. Clearing it afterwards means later
    // errors on this thread are ignored by InfoRunErrorSink.
    t_pRecord = &record;

    CQuelmProject project;
    const SCarrierProbe probe = ProbeCarrier(project, strPath);
    t_pRecord = nullptr;
    // An unreadable file keeps only its path and reason; every other fact stays at its default.
    if (!probe.bReadable) {
        record.strError = RunErrorReason(probe.error);
        return record;
    }
    record.bReadable = true;
    record.bImage = probe.bImage;
    record.nImageType = project.m_nImageType;
    record.nWidth = project.m_nWidth;
    record.nHeight = project.m_nHeight;
    record.bPayload = probe.bPayload;
    SFileFacts facts;
    int nError = 0;
    // When the file's facts cannot be read, the size is 0.
    record.nFileBytes = QueryFileFacts(strPath, true, facts, nError) ? facts.nSize : 0;
    // With a payload, the image length comes from the project: a 10000-byte file whose image
    // length is 7000 reports 7000. Without a payload, the whole file counts as image bytes.
    record.nImageBytes = record.bPayload ? project.m_nImageLength : record.nFileBytes;
    if (record.bPayload) {
        record.nPayloadBytes = project.m_nPayloadSize;
        record.nMode = project.m_nPayloadMode;
        record.bCompressed = project.m_bPayloadCompressed != 0;
        // Stored names are converted from the ANSI code page to UTF-8, and the code page is looked
        // up once for all names.
        const int nCodePage = AnsiCodePage();
        for (const auto& pEntry : project.m_arrPayloadFiles)
            record.files.emplace_back(AnsiToUtf8(pEntry->m_strName, nCodePage), pEntry->m_nSize);
        // Only modes 3 and 4, user and machine profile, have a master key to check.
        if (record.nMode == 3 || record.nMode == 4)
            CheckWindowsKeys(record, project.m_strPayloadVerifier, pKeys);
    }
    return record;
}

void InfoRunErrorSink(const CRunError& error) {
    // examining reads only the trailer and the header: the one failure it reports is a damaged header,
    // after which the image in front of it is still described
    if (t_pRecord == nullptr)
        return;
    // A second error on the same file overwrites the reason given by the first.
    t_pRecord->bDamaged = true;
    t_pRecord->strError = RunErrorReason(error);
}

const char* ProtectionWord(int32_t nMode) {
    switch (nMode) {
    case 0:
        return "none";
    case 1:
        return "des";
    case 2:
        return "aes";
    case 3:
        return "user_profile";
    case 4:
        return "machine_profile";
    default:
        return "unknown";
    }
}

std::string InfoJsonLine(const SInfoRecord& record) {
    return InfoJson(record).Text() + "\n";
}

// Apart from path_hex and the master-key fields, every line has the same keys in the same order. A
// fact that is not known for the record is written as null rather than left out.
CJsonObject InfoJson(const SInfoRecord& r) {
    CJsonObject json;
    // a fact that is not known for this file is null
    auto number = [&json](const char* szKey, bool bKnown, int64_t nValue) {
        if (bKnown)
            json.Number(szKey, nValue);
        else
            json.Null(szKey);
    };
    auto boolean = [&json](const char* szKey, bool bKnown, bool bValue) {
        if (bKnown)
            json.Bool(szKey, bValue);
        else
            json.Null(szKey);
    };
    auto text = [&json](const char* szKey, bool bKnown, const std::string& strValue) {
        if (bKnown)
            json.String(szKey, strValue);
        else
            json.Null(szKey);
    };
    json.Number("schema", 1).String("path", r.strPath);
    // A path that is not valid UTF-8 also gets its bytes in hex, so the exact name can be
    // recovered.
    if (!IsValidUtf8(r.strPath))
        json.String("path_hex", HexBytes(r.strPath));
    // Unreadable takes precedence over damaged; error appears only with these two statuses.
    json.String("status", !r.bReadable ? "unreadable" : r.bDamaged ? "damaged" : "ok");
    if (!r.bReadable || r.bDamaged)
        json.String("error", r.strError);
    number("file_bytes", r.bReadable, r.nFileBytes);
    text("format", r.bImage, FormatWord(r.nImageType));
    number("width", r.bImage, r.nWidth);
    number("height", r.bImage, r.nHeight);
    number("image_bytes", r.bImage, r.nImageBytes);
    // For a readable file without a payload this is false, not null.
    boolean("has_payload", r.bReadable, r.bPayload);
    number("payload_bytes", r.bPayload, r.nPayloadBytes);
    number("mode", r.bPayload, r.nMode);
    text("protection", r.bPayload, ProtectionWord(r.nMode));
    boolean("compressed", r.bPayload, r.bCompressed);
    std::vector<CJsonObject> files;
    for (const auto& [strName, nSize] : r.files)
        files.push_back(CJsonObject().String("name", strName).Number("size", nSize));
    json.Objects("files", files);
    // profile-protected payloads only: the master key needed, and what the given Windows keys say of it
    if (r.bPayload && (r.nMode == 3 || r.nMode == 4)) {
        const bool bGuid = !r.strMasterKeyGuid.empty();
        text("masterkey_guid", bGuid, r.strMasterKeyGuid);
        // Both key answers are null when the verifier gave no GUID or when no keys were given.
        boolean("keys_hold_masterkey", bGuid && r.bKeysGiven, r.bKeysHold);
        boolean("keys_open_masterkey", bGuid && r.bKeysGiven, r.bKeysOpen);
    }
    return json;
}

// Lines come in a fixed order. The format line uses ImageFormatWord, and a file without an image
// says none.
std::string InfoText(const SInfoRecord& r) {
    std::string s = "File   : " + EscapeControls(r.strPath) + "\n";
    if (r.bImage) {
        s += std::string("Format : ") + ImageFormatWord(r.nImageType) + "\n";
        s += "Width  : " + std::to_string(r.nWidth) + "\n";
        s += "Height : " + std::to_string(r.nHeight) + "\n";
    } else {
        s += "Format : none (the bytes before the payload are no image)\n";
    }
    s += std::string("Quelmed:") + (r.bPayload ? "Yes\n" : "No\n");
    if (r.bPayload) {
        s += "Count  : " + std::to_string(r.files.size()) + "\n";
        s += std::string("Compressed: ") + (r.bCompressed ? "Yes\n" : "No\n");
        // Any nonzero mode counts as encrypted.
        s += std::string("Encrypted: ") + (r.nMode ? "Yes" : "No") + " (" + ProtectionWord(r.nMode) + ")\n";
        // The master-key lines appear only when a GUID was found.
        if (!r.strMasterKeyGuid.empty()) {
            s += "Master key: " + r.strMasterKeyGuid + "\n";
            if (r.bKeysGiven)
                s += std::string("Windows keys: ") +
                     (!r.bKeysHold  ? "do not hold it"
                      : r.bKeysOpen ? "hold it and open it"
                                    : "hold it, but do not open it (" + EscapeControls(r.strKeysDetail) + ")") +
                     "\n";
        }
        for (const auto& [strName, nSize] : r.files)
            s += "  " + EscapeControls(strName) + "  " + std::to_string(nSize) + " bytes\n";
    }
    return s;
}
