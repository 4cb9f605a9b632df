// SPDX-License-Identifier: MIT
// Windows keeps a file that a program has mapped from being cut: another program's cut while the run
// reads the carrier either fails, and the run writes every file whole, or comes while nothing is mapped,
// and the run ends as "the image was changed while it was read" with no file read after the cut under
// its real name.
#include "carrier_cut_fixture.h"

#include <system_error>

namespace {

TEST_F(CarrierCutTest, ACutWhileTheRunReadsTheCarrierIsRefusedOrEndsTheRunAsChanged) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        CPayloadWriter writer(Image());
        writer.SetChunkSizes({256 << 10}).AddFile("a.bin", m_strA).AddFile("b.bin", m_strB).AddFile("c.bin", m_strC);
        if (bZip)
            writer.SetZipStream();
        const uintmax_t nLength = writer.Build().size();
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        Prepare(writer);
        std::error_code cutError;
        bool bTried = false;
        m_window.SetOnPump([&] {
            const auto posts = m_window.Posts();
            if (!bTried && !posts.empty() && posts.back().nMessage == WM_EXTRACT_FILE) {
                bTried = true;
                std::filesystem::resize_file(Source(), nLength / 2, cutError);
            }
        });
        CRecordingRunErrors errors;

        const int nResult =
            bZip ? m_project.ExtractCompressed(nullptr, &m_window) : m_project.ExtractStreams(nullptr, &m_window);
        m_window.SetOnPump({});

        ASSERT_TRUE(bTried);
        if (cutError) {
            EXPECT_EQ(std::filesystem::file_size(Source()), nLength);
            EXPECT_EQ(nResult, 1);
            EXPECT_TRUE(errors.Errors().empty());
            EXPECT_EQ(Names(Target()), (std::set<std::string>{"a.bin", "b.bin", "c.bin"}));
            EXPECT_TRUE(ReadFileBytes(Out("a.bin")) == m_strA);
            EXPECT_TRUE(ReadFileBytes(Out("b.bin")) == m_strB);
            EXPECT_TRUE(ReadFileBytes(Out("c.bin")) == m_strC);
        } else {
            EXPECT_EQ(nResult, 0);
            ASSERT_EQ(errors.Errors().size(), 1u);
            EXPECT_EQ(errors.Errors()[0].eKind, ERunError::ImageChanged) << RunErrorText(errors.Errors()[0]);
            for (const std::string& strName : Names(Target())) {
                if (strName.ends_with(".damaged"))
                    continue;
                EXPECT_EQ(strName, "a.bin");
                EXPECT_TRUE(ReadFileBytes(Out(strName)) == m_strA);
            }
        }
        EXPECT_TRUE(Names(TempFolderPath()).empty());
    }
}

} // namespace
