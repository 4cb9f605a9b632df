// SPDX-License-Identifier: MIT
// Where a payload that scan found lies, beside what `info` tells of its carrier: the evidence, the
// item's ID, the volume, the file system and path, and the file system's times.
#pragma once

#include "evidence_scan.h"

#include <cstdint>
#include <optional>
#include <string>

struct SFindingPlace {
    std::string strEvidence;
    std::string strId;                      // empty for a carrier file on disk
    std::optional<int64_t> partitionOffset; // none for a carrier file on disk
    std::string strFileSystem;              // empty: carved, or a carrier file on disk
    std::string strFsPath;
    bool bDeleted = false;
    EHitLocation eLocation = EHitLocation::File;
    int64_t nPayloadOffset = -1;
    std::string strSha256;
    SFileTimes times;
};

// Seconds since 1970 as ISO 8601 in UTC ("2024-05-01T12:30:00Z"); empty outside the years 1 to 9999.
std::string IsoTime(int64_t nSeconds);
