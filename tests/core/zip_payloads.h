// SPDX-License-Identifier: MIT
// Compressed payloads for the zip extraction tests.
#pragma once

#include "payload_writer.h"

#include <string>
#include <vector>

// A compressed payload whose entries list the names, holding the archive as its single stream.
inline CPayloadWriter ZipPayload(const std::string& strImage, const std::vector<SZipEntry>& entries,
                                 size_t nListed = 0) {
    CPayloadWriter writer(strImage);
    for (size_t i = 0; i < (nListed ? nListed : entries.size()); ++i)
        writer.AddFile(i < entries.size() ? entries[i].strName : "extra", "");
    writer.SetZipStream(MakeZip(entries));
    return writer;
}

// A compressed payload holding the archive given as it is.
inline CPayloadWriter ArchivePayload(const std::string& strImage, const std::string& strZip) {
    CPayloadWriter writer(strImage);
    writer.AddFile("listed.txt", "").SetZipStream(strZip);
    return writer;
}
