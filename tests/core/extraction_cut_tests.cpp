// SPDX-License-Identifier: MIT
// A carrier cut short by another program before a run reads it again: the run ends as "the image was
// changed while it was read". Cuts while the run reads it are in extraction_cut_posix_tests.cpp (POSIX
// systems let a mapped file be cut) and extraction_cut_win32_tests.cpp (Windows refuses the cut).
#include "carrier_cut_fixture.h"

namespace {

TEST_F(CarrierCutTest, TheWizardNamesTheCarrierAndWhatHappened) {
    Prepare(CPayloadWriter(Image()).AddFile("a.bin", m_strA));
    Cut(100);
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Error occured during reading the source image\n" +
                                                           Source() + ": the image was changed while it was read"});
    EXPECT_TRUE(Names(Target()).empty());
}

} // namespace
