// SPDX-License-Identifier: MIT
// A carrier's bytes copied out of the evidence into a temporary file that has no name on disk, readable
// by its owner only, hashed on the way; the ordinary probe and run then read the copy by its path. The
// evidence is only read.
#pragma once

#include "output_file.h"
#include "run_error.h"

#include <string>

class CCarrierSource;

// The SHA-256 of all of source's bytes, in lower-case hex, without copying them; an error says why
// they could not be read (strName names the carrier).
CRunError HashCarrier(CCarrierSource& source, const std::string& strName, std::string& strSha256);

class CCarrierCopy {
public:
    // Copies all of source into a new nameless file in strTempFolder; an error says why it could not.
    CRunError Make(CCarrierSource& source, const std::string& strTempFolder, const std::string& strName);

    // The path by which the copy opens, while this object lives.
    const std::string& Path() const { return m_strPath; }
    // The SHA-256 of the carrier's bytes, in lower-case hex.
    const std::string& Sha256() const { return m_strSha256; }
    int64_t Length() const { return m_nLength; }

private:
    COutputFile m_file;
    std::string m_strPath;
    std::string m_strSha256;
    int64_t m_nLength = 0;
};
