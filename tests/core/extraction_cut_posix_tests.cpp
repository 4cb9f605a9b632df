// SPDX-License-Identifier: MIT
// A carrier cut short by another program while a run reads it, at every kind of moment and place: the
// run ends as "the image was changed while it was read", and no file read from the cut carrier keeps
// its real name, whether the cut bytes read as zeros (inside the last page), fault (pages past the
// end, on the run's thread or on a worker), or never arrive (a copy inside the kernel, plain reads).
#include "carrier_cut_fixture.h"

#include <unistd.h>

namespace {

TEST_F(CarrierCutTest, ACutCarrierEndsTheRunAsChangedAndNoFileReadFromItKeepsItsName) {
    const auto nPage = static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
    struct SPayload {
        const char* szWhat;
        bool bZip;
        bool bProtected;
    };
    const SPayload payloads[] = {
        {"clear streams", false, false},
        {"AES streams", false, true},
        {"clear zip", true, false},
        {"AES zip", true, true},
    };
    for (const SPayload& payload : payloads) {
        std::unique_ptr<CProtector> pWriterProvider(CreateProtector(2));
        CPayloadWriter writer(Image());
        // large chunks are copied inside the kernel, small ones written from the mapping
        writer.SetChunkSizes({256 << 10}).AddFile("a.bin", m_strA).AddFile("b.bin", m_strB).AddFile("c.bin", m_strC);
        if (payload.bProtected)
            writer.SetMode(2).SetProtector(pWriterProvider.get(), "pw");
        if (payload.bZip)
            writer.SetZipStream();
        const auto nLength = static_cast<int64_t>(writer.Build().size());
        const int64_t nStreamsEnd = nLength - 11;

        std::vector<EMoment> moments{EMoment::BeforeTheStreams, EMoment::AtTheFirstFile};
        if (!payload.bZip)
            moments.push_back(EMoment::AtTheSecondFile);
        if (payload.bProtected)
            moments.push_back(EMoment::AtTheSecondChunk);
        const std::pair<const char*, int64_t> cuts[] = {
            {"emptied", 0},
            {"inside the image", 7},
            {"halfway", nLength / 2},
            // the cut bytes read as zeros without any fault
            {"inside the last mapped page", (nStreamsEnd - 1) / nPage * nPage + 1},
            {"only the trailer", nLength - 4},
        };
        for (EMoment eMoment : moments) {
            for (const auto& [szCut, nCut] : cuts) {
                SCOPED_TRACE(std::string(payload.szWhat) + ", moment " + std::to_string(static_cast<int>(eMoment)) +
                             ", cut " + szCut);
                std::filesystem::remove_all(Target());
                std::filesystem::create_directory(Target());
                Prepare(writer, "pw");

                std::vector<CRunError> errors = RunCutAt(payload.bZip, payload.bProtected, eMoment, nCut);

                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].eKind, ERunError::ImageChanged) << RunErrorText(errors[0]);
                EXPECT_EQ(errors[0].strPath, Source());
                // a file finished before the cut is whole; nothing read after it has its real name
                for (const std::string& strName : Names(Target())) {
                    if (strName.ends_with(".damaged"))
                        continue;
                    EXPECT_EQ(strName, "a.bin");
                    EXPECT_TRUE(ReadFileBytes(Out(strName)) == m_strA);
                }
                if (eMoment == EMoment::AtTheSecondFile) {
                    EXPECT_TRUE(Names(Target()).contains("a.bin")) << "the file read before the cut keeps its name";
                }
                EXPECT_TRUE(Names(TempFolderPath()).empty());
            }
        }
    }
}

} // namespace
