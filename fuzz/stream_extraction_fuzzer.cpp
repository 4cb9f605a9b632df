// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a carrier image to stream extraction. The first byte chooses the provider
// (even: none, odd: AES-256 with the password "fuzz"); the rest is the carrier file.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"
#include "fuzz_work_folder.h"

#include "protector.h"
#include "quelm_project.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    static CFuzzWorkFolder work;
    SilenceReports();
    if (nSize < 1)
        return 0;

    file.Fill(pData + 1, nSize - 1);
    CQuelmProject project;
    project.m_strSourcePath = file.Path();
    if (!project.LoadPayload(file.Path()))
        return 0;
    project.AdoptPayload();
    project.m_strTargetPath = work.Target();
    project.m_strPassword = "fuzz";
    std::unique_ptr<CProtector> pProtector((pData[0] & 1) ? CreateProtector(2) : nullptr);
    project.ExtractStreams(pProtector.get(), nullptr);
    work.CheckAndClear();
    return 0;
}
