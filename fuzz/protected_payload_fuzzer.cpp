// SPDX-License-Identifier: MIT
// Runs a protected payload through Execute: the password "fuzz" is proven against the verifier, then the
// file streams are unprotected and written into a private target folder. The first byte chooses the
// provider in its two low bits (mode 1 DES, 2 AES, 3 user profile, 4 machine profile; the profile
// providers talk to the fake data-protection service), written into the mode field of the payload
// that the trailer of the rest, the carrier, points at; its next bits turn on the run options test
// only, no clobber and hashes. Aborts when anything lands outside the target folder, when a refused
// password or a test run leaves a file behind, or when a block from the service is not given back.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"
#include "fuzz_work_folder.h"

#include "fake_data_protection.h"
#include "payload_layout.h"
#include "quelm_project.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Writes nMode into the mode field of the payload whose size the trailer gives, when that payload
// starts inside the file.
void SetPayloadMode(std::string& strCarrier, char nMode) {
    if (strCarrier.size() < static_cast<size_t>(g_nTrailerSize))
        return;
    const auto* pSize = reinterpret_cast<const unsigned char*>(strCarrier.data() + strCarrier.size() - 5);
    auto nPayloadSize = static_cast<uint32_t>(ReadBE32(pSize));
    if (nPayloadSize < strCarrier.size() && nPayloadSize > 4)
        strCarrier[strCarrier.size() - nPayloadSize + 4] = nMode;
}

void Fail(const char* szWhat) {
    std::fprintf(stderr, "%s\n", szWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    static CFuzzWorkFolder work;
    static CFakeDataProtection service;
    SilenceReports();
    if (nSize < 1)
        return 0;

    std::string strCarrier(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    SetPayloadMode(strCarrier, static_cast<char>(1 + (pData[0] & 3)));
    file.Fill(reinterpret_cast<const uint8_t*>(strCarrier.data()), strCarrier.size());

    ForgetRunErrors();
    CQuelmProject project;
    project.m_strSourcePath = file.Path();
    project.m_strTargetPath = work.Target();
    project.m_strPassword = "fuzz";
    project.m_runOptions.bTestOnly = (pData[0] & 4) != 0;
    project.m_runOptions.bNoClobber = (pData[0] & 8) != 0;
    project.m_runOptions.bHashOutputs = (pData[0] & 16) != 0;
    const int bDone = project.Execute(nullptr);
    if (!bDone && LastRunError() == ERunError::WrongPassword && !work.TargetIsEmpty())
        Fail("a refused password left a file in the target folder");
    if (project.m_runOptions.bTestOnly && !work.TargetIsEmpty())
        Fail("a test run wrote into the target folder");
    work.CheckAndClear();
    if (service.OutstandingBlocks() != 0)
        Fail("a block from the data-protection service was not given back");
    service.ClearCalls();
    return 0;
}
