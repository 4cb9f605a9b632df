// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as the zip archive of an AES-protected compressed payload and runs it through
// Execute with the right password. The first byte chooses the chunk size (1 to 256 bytes); the rest is
// the archive, split into chunks of that size that are each encrypted on their own with the password
// "fuzz". Aborts when anything lands outside the target folder, a temporary file is left, or the payload
// made is refused.
#include "fuzz_input_file.h"
#include "fuzz_reports.h"
#include "fuzz_work_folder.h"

#include "payload_writer.h"
#include "protector.h"
#include "quelm_project.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static CFuzzInputFile file;
    static CFuzzWorkFolder work;
    static const std::unique_ptr<CProtector> pAes(CreateProtector(2));
    SilenceReports();
    // a stream holds at most 65535 chunks
    if (nSize < 1 || nSize - 1 > 0xFFFF)
        return 0;

    const size_t nChunkSize = size_t{pData[0]} + 1;
    std::string strArchive(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const std::string strCarrier =
        CPayloadWriter(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14))
            .SetMode(2)
            .SetProtector(pAes.get(), "fuzz")
            .SetChunkSizes({nChunkSize})
            .AddFile(SPayloadFile{"z.zip", "", static_cast<int32_t>(nSize - 1), std::nullopt})
            .SetZipStream(std::move(strArchive))
            .Build();
    file.Fill(reinterpret_cast<const uint8_t*>(strCarrier.data()), strCarrier.size());

    ForgetRunErrors();
    CQuelmProject project;
    project.m_strSourcePath = file.Path();
    project.m_strTargetPath = work.Target();
    project.m_strPassword = "fuzz";
    project.Execute(nullptr);
    // the payload is made right above: it must be read, and the password must be taken
    if (LastRunError() == ERunError::NoPayload || LastRunError() == ERunError::WrongPassword) {
        std::fprintf(stderr, "the payload made for the archive was refused\n");
        std::abort();
    }
    work.CheckAndClear();
    return 0;
}
