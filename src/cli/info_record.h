// SPDX-License-Identifier: MIT
// What `info` learns about one file, and its two forms: the facts text and one JSON line. Examining
// uses a document of its own, so files can be examined on several threads at once.
#pragma once

#include "run_error.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SInfoRecord {
    std::string strPath;
    bool bReadable = false;
    bool bDamaged = false; // a payload is there, but its header cannot be decoded
    std::string strError;  // why the file, or its payload when damaged, could not be read
    int64_t nFileBytes = 0;
    // the image before the payload, when it decodes
    bool bImage = false;
    int32_t nImageType = -1;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int64_t nImageBytes = 0;
    // the payload, found from the trailer and header alone
    bool bPayload = false;
    int64_t nPayloadBytes = 0;
    int32_t nMode = 0;
    bool bCompressed = false;
    std::vector<std::pair<std::string, int64_t>> files; // names in UTF-8, sizes as stored
    std::vector<std::string> warnings;                  // what else the reading found
    // profile modes: the master key the password verifier needs, and what the given Windows keys say
    std::string strMasterKeyGuid;
    bool bKeysGiven = false;
    bool bKeysHold = false;
    bool bKeysOpen = false;
    std::string strKeysDetail; // why a held master key does not open

    // Readable, and an image or a carrier of a payload.
    bool IsExamined() const { return bReadable && (bImage || bPayload); }
};

class CJsonObject;
class COfflineKeyStore;

// pKeys: the Windows keys given, or null.
SInfoRecord ExamineFile(const std::string& strPath, const COfflineKeyStore* pKeys = nullptr);
// The run-error sink that `info` installs while it examines: a failure goes to the record of the
// examination running on the calling thread.
void InfoRunErrorSink(const CRunError& error);

// The JSON object (schema 1) of the record, to which others may add fields.
CJsonObject InfoJson(const SInfoRecord& record);
// That object as one JSON line, with its line end.
std::string InfoJsonLine(const SInfoRecord& record);
// The facts text, with the file's name first and a list of the hidden files; names escaped.
std::string InfoText(const SInfoRecord& record);

// The protection word for a payload mode: none, des, aes, user_profile, machine_profile, unknown.
const char* ProtectionWord(int32_t nMode);
