// SPDX-License-Identifier: MIT
// What a run leaves in the target folder where POSIX systems have their own ways: the mode of a new file.
#include "extraction_fixture.h"

#include <sys/stat.h>

namespace {

using OutputsTest = ExtractionTest;

TEST_F(OutputsTest, OutputsGetTheModeOfANewFileOnlyWhenComplete) {
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "hidden").AddFile("b.txt", "more"));
    mode_t nMask = ::umask(022);
    std::vector<std::set<std::string>> seen;
    m_window.SetOnPump([&] { seen.push_back(Names(Target())); });
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);
    ::umask(nMask);
    struct stat st {};
    ASSERT_EQ(::stat(Out("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(0666 & ~nMask));
    EXPECT_EQ(seen, (std::vector<std::set<std::string>>{{}, {"a.txt"}}));
}

} // namespace
