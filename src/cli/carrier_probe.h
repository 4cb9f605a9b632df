// SPDX-License-Identifier: MIT
// The first look of every command at a carrier: the image is probed, and where the decoder reads no
// image the payload is looked for from the trailer and header anyway, so that a payload after a
// damaged or unknown image is still found.
#pragma once

#include "run_error.h"

#include <string>

class CQuelmProject;

struct SCarrierProbe {
    bool bReadable = false; // the file could be read (it exists, may be read, and is a regular file)
    bool bImage = false;    // the bytes before the payload are an image the decoder reads
    bool bPayload = false;  // a payload header was found and decoded
    // without a payload, why there is none to work on: the file is unreadable or no image, or the
    // image holds no payload
    CRunError error;
};

// Probes the file into project; with a payload, project.m_strSourcePath names the file and
// project.m_bPayloadFound is set. A header that cannot be decoded is reported as it is read.
SCarrierProbe ProbeCarrier(CQuelmProject& project, const std::string& strPath);
