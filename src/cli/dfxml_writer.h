// SPDX-License-Identifier: MIT
// The findings of scan as DFXML, which forensic suites import: one fileobject per payload found, with
// the file's name, size, allocation, metadata address, times and SHA-256 as DFXML has them, the raw
// stream's bytes of a carved carrier as a byte run, and the payload's facts in elements of this
// program's own namespace. The file is written under a private name beside its own and put in place
// when it is complete, so a scan that fails or is interrupted leaves no half file.
#pragma once

#include "output_file.h"
#include "run_error.h"

#include <string>
#include <vector>

struct SFindingPlace;
struct SInfoRecord;

class CDfxmlWriter {
public:
    // Starts the file at strPath, naming the evidence scanned.
    CRunError Open(const std::string& strPath, const std::vector<std::string>& evidence);
    CRunError Add(const SInfoRecord& record, const SFindingPlace& place);
    // Ends the document and puts the file in place.
    CRunError Close();

private:
    CRunError Write(const std::string& strText);

    COutputFile m_file;
    std::string m_strPath;
};

// The text with &, <, >, " and ' written as XML entities, and control characters other than tab and
// line end (which XML 1.0 cannot hold) and bytes that are no UTF-8 as U+FFFD.
std::string XmlText(const std::string& strText);
