// SPDX-License-Identifier: MIT
#include "info_record.h"

#include "carrier_probe.h"
#include "cli_report.h"
#include "code_page.h"
#include "json_writer.h"
#include "offline_data_protection.h"
#include "quelm_project.h"

#include <sys/stat.h>

namespace {

// The record of the examination running on this thread (the run-error sink is shared).
thread_local SInfoRecord* t_pRecord = nullptr;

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
    static const COfflineKeyStore noKeys;
    SOfflineKeyCheck check = CheckOfflineKeys(pKeys != nullptr ? *pKeys : noKeys, strVerifierHex, pKeys != nullptr);
    if (!check.bBlob) {
        record.warnings.push_back("the password verifier is no data-protection blob (" + check.strBlobError + ")");
        return;
    }
    record.strMasterKeyGuid = check.strMasterKeyGuid;
    record.bKeysGiven = pKeys != nullptr;
    record.bKeysHold = check.bHeld;
    record.bKeysOpen = check.bHeld && check.lookup.eState == EMasterKeyState::Opened;
    if (check.bHeld && !record.bKeysOpen)
        record.strKeysDetail = check.lookup.strDetail;
}

} // namespace

SInfoRecord ExamineFile(const std::string& strPath, const COfflineKeyStore* pKeys) {
    SInfoRecord record;
    record.strPath = strPath;
    t_pRecord = &record;

    CQuelmProject project;
    const SCarrierProbe probe = ProbeCarrier(project, strPath);
    t_pRecord = nullptr;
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
    struct stat st {};
    record.nFileBytes = ::stat(strPath.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    record.nImageBytes = record.bPayload ? project.m_nImageLength : record.nFileBytes;
    if (record.bPayload) {
        record.nPayloadBytes = project.m_nPayloadSize;
        record.nMode = project.m_nPayloadMode;
        record.bCompressed = project.m_bPayloadCompressed != 0;
        const int nCodePage = AnsiCodePage();
        for (const auto& pEntry : project.m_arrPayloadFiles)
            record.files.emplace_back(AnsiToUtf8(pEntry->m_strName, nCodePage), pEntry->m_nSize);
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

std::string InfoJsonLine(const SInfoRecord& r) {
    auto number = [](bool bKnown, int64_t n) { return bKnown ? std::to_string(n) : std::string("null"); };
    auto boolean = [](bool bKnown, bool b) { return bKnown ? std::string(b ? "true" : "false") : std::string("null"); };
    std::string s = "{\"schema\": 1, \"path\": " + JsonString(r.strPath);
    if (!IsValidUtf8(r.strPath))
        s += ", \"path_hex\": \"" + HexBytes(r.strPath) + "\"";
    s += std::string(", \"status\": ") + (!r.bReadable ? "\"unreadable\"" : r.bDamaged ? "\"damaged\"" : "\"ok\"");
    if (!r.bReadable || r.bDamaged)
        s += ", \"error\": " + JsonString(r.strError);
    s += ", \"file_bytes\": " + number(r.bReadable, r.nFileBytes);
    s += ", \"format\": " + (r.bImage ? JsonString(FormatWord(r.nImageType)) : std::string("null"));
    s += ", \"width\": " + number(r.bImage, r.nWidth);
    s += ", \"height\": " + number(r.bImage, r.nHeight);
    s += ", \"image_bytes\": " + number(r.bImage, r.nImageBytes);
    s += ", \"has_payload\": " + boolean(r.bReadable, r.bPayload);
    s += ", \"payload_bytes\": " + number(r.bPayload, r.nPayloadBytes);
    s += ", \"mode\": " + number(r.bPayload, r.nMode);
    s += ", \"protection\": " + (r.bPayload ? JsonString(ProtectionWord(r.nMode)) : std::string("null"));
    s += ", \"compressed\": " + boolean(r.bPayload, r.bCompressed);
    s += ", \"files\": [";
    const char* szSeparator = "";
    for (const auto& [strName, nSize] : r.files) {
        s += szSeparator;
        s += "{\"name\": " + JsonString(strName) + ", \"size\": " + std::to_string(nSize) + "}";
        szSeparator = ", ";
    }
    s += "]";
    // profile-protected payloads only: the master key needed, and what the given Windows keys say of it
    if (r.bPayload && (r.nMode == 3 || r.nMode == 4)) {
        const bool bGuid = !r.strMasterKeyGuid.empty();
        s += ", \"masterkey_guid\": " + (bGuid ? JsonString(r.strMasterKeyGuid) : std::string("null"));
        s += ", \"keys_hold_masterkey\": " + boolean(bGuid && r.bKeysGiven, r.bKeysHold);
        s += ", \"keys_open_masterkey\": " + boolean(bGuid && r.bKeysGiven, r.bKeysOpen);
    }
    s += "}\n";
    return s;
}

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
        s += std::string("Encrypted: ") + (r.nMode ? "Yes" : "No") + " (" + ProtectionWord(r.nMode) + ")\n";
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
