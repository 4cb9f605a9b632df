// SPDX-License-Identifier: MIT
// Windows keeps a file that a program has mapped from being cut: another program's cut fails while the
// run reads the carrier, and the run writes every file whole.
#include "carrier_cut_fixture.h"

#include <system_error>

namespace {

TEST_F(CarrierCutTest, ACarrierCannotBeCutWhileTheRunReadsIt) {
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
        EXPECT_TRUE(cutError) << "the carrier was cut while it was mapped";
        EXPECT_EQ(std::filesystem::file_size(Source()), nLength);
        EXPECT_EQ(nResult, 1);
        EXPECT_TRUE(errors.Errors().empty());
        EXPECT_TRUE(ReadFileBytes(Out("a.bin")) == m_strA);
        EXPECT_TRUE(ReadFileBytes(Out("b.bin")) == m_strB);
        EXPECT_TRUE(ReadFileBytes(Out("c.bin")) == m_strC);
    }
}

} // namespace
