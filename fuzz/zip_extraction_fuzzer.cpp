// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as the zip archive of a compressed payload to compressed extraction.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"
#include "fuzz_work_folder.h"

#include "quelm_project.h"

#include <string>

namespace {

void PutBE32(std::string& strOut, uint32_t n) {
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        strOut += static_cast<char>(n >> nShift);
}

// A small image followed by a compressed payload whose single stream holds the archive in one chunk.
std::string Carrier(const uint8_t* pArchive, size_t nSize) {
    std::string strFile("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    std::string strPayload;
    const std::string strHeaderBody("\x00\x01\x00\x01\x00\x00\x01\x06z.zip\x00", 14);
    PutBE32(strPayload, static_cast<uint32_t>(4 + strHeaderBody.size() + 4));
    strPayload += strHeaderBody;
    PutBE32(strPayload, static_cast<uint32_t>(nSize));
    strPayload += std::string("\x00\x01", 2);
    PutBE32(strPayload, static_cast<uint32_t>(nSize));
    strPayload.append(reinterpret_cast<const char*>(pArchive), nSize);
    strPayload += "RT5093";
    PutBE32(strPayload, static_cast<uint32_t>(strPayload.size() + 5));
    strPayload += '\0';
    return strFile + strPayload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    static CFuzzWorkFolder work;
    SilenceReports();
    if (nSize > (1u << 24))
        return 0;

    std::string strCarrier = Carrier(pData, nSize);
    file.Fill(reinterpret_cast<const uint8_t*>(strCarrier.data()), strCarrier.size());
    CQuelmProject project;
    project.m_strSourcePath = file.Path();
    if (!project.LoadPayload(file.Path()))
        std::abort(); // the carrier is made right above
    project.AdoptPayload();
    project.m_strTargetPath = work.Target();
    project.ExtractCompressed(nullptr, nullptr);
    work.CheckAndClear();
    return 0;
}
