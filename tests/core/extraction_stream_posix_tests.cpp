// SPDX-License-Identifier: MIT
// Stream extraction where POSIX systems have their own ways: symbolic links any user makes, and FIFOs.
#include "extraction_fixture.h"

#include <sys/stat.h>

namespace {

using StreamExtractionTest = ExtractionTest;

TEST_F(StreamExtractionTest, ExistingFilesAreReplacedAndLinksAreNeverWrittenThrough) {
    WriteFileBytes(Out("old.txt"), "an old file that is longer than the new one");
    std::string strOutside = m_dir.File("outside.txt");
    WriteFileBytes(strOutside, "must stay");
    std::filesystem::create_symlink(strOutside, Out("link.txt"));
    std::filesystem::create_symlink(m_dir.File("nowhere"), Out("dangling.txt"));
    // a pipe would block a plain open for writing until someone reads it
    ASSERT_EQ(::mkfifo(Out("pipe").c_str(), 0600), 0);
    Prepare(CPayloadWriter(Image())
                .AddFile("old.txt", "new")
                .AddFile("link.txt", "L")
                .AddFile("dangling.txt", "D")
                .AddFile("pipe", "P"));

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("old.txt")), "new");
    EXPECT_EQ(ReadFileBytes(strOutside), "must stay");
    EXPECT_FALSE(std::filesystem::is_symlink(Out("link.txt")));
    EXPECT_EQ(ReadFileBytes(Out("link.txt")), "L");
    EXPECT_FALSE(std::filesystem::is_symlink(Out("dangling.txt")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("nowhere")));
    EXPECT_EQ(ReadFileBytes(Out("pipe")), "P");
}

} // namespace
