// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a carrier file to the payload reader, and as a header to the header decoder.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"

#include "quelm_project.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    SilenceReports();

    file.Fill(pData, nSize);
    CQuelmProject project;
    if (project.LoadPayload(file.Path()))
        project.AdoptPayload();
    (void)project.GetInfoText();

    // the header decoder is given a whole header followed by one zero byte
    if (nSize <= 0xFFFFFF) {
        auto pHeader = std::make_unique<unsigned char[]>(nSize + 1);
        if (nSize > 0)
            std::memcpy(pHeader.get(), pData, nSize);
        pHeader[nSize] = 0;
        project.ParseHeader(pHeader.get(), static_cast<uint32_t>(nSize));
    }
    return 0;
}
