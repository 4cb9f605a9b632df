// SPDX-License-Identifier: MIT
// Stream files: a FIFO opens before its writer comes, a read waits only as long as it is told, and the
// end, a folder and a failing write are told apart; the folder listing and the file facts the command
// line walks by. What only POSIX systems have is in stream_file_posix_tests.cpp.
#include "file_facts.h"
#include "stream_file.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

TEST(StreamFileTest, AFolderOrAMissingFileIsRefusedAndWhatWasOpenStays) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.txt"), "abc");
    CStreamFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.txt")));
    EXPECT_FALSE(file.OpenForReading(dir.Path().string()));
    EXPECT_EQ(file.LastError(), EISDIR);
    EXPECT_FALSE(file.OpenForReading(dir.File("missing")));
    EXPECT_EQ(file.LastError(), ENOENT);
    char aBuffer[8] = {};
    size_t nRead = 0;
    ASSERT_EQ(file.Read(aBuffer, sizeof aBuffer, -1, nRead), EStreamRead::Data);
    EXPECT_EQ(std::string(aBuffer, nRead), "abc");
    EXPECT_EQ(file.Read(aBuffer, sizeof aBuffer, -1, nRead), EStreamRead::End);
    CStreamFile none;
    EXPECT_EQ(none.Read(aBuffer, sizeof aBuffer, 0, nRead), EStreamRead::Failed);
    EXPECT_EQ(none.LastError(), EBADF);
}

TEST(FileFactsTest, FilesFoldersAndMissingPathsAreToldApartAndListed) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "12345");
    std::filesystem::create_directory(dir.File("sub"));
    struct SCase {
        const char* szName;
        bool bFound;
        EFileKind eKind;
        int64_t nSize;
    };
    const SCase cases[] = {
        {"f.bin", true, EFileKind::File, 5},
        {"sub", true, EFileKind::Folder, 0},
        {"missing", false, EFileKind::Missing, 0},
    };
    for (const SCase& row : cases) {
        for (bool bFollowLink : {false, true}) {
            SCOPED_TRACE(std::string(row.szName) + (bFollowLink ? " followed" : ""));
            SFileFacts facts;
            int nError = -1;
            EXPECT_EQ(QueryFileFacts(dir.File(row.szName), bFollowLink, facts, nError), row.bFound);
            EXPECT_EQ(facts.eKind, row.eKind);
            EXPECT_EQ(facts.nSize, row.nSize);
            EXPECT_EQ(nError, row.bFound ? 0 : ENOENT);
        }
    }
    EXPECT_TRUE(PathExists(dir.File("f.bin")));
    EXPECT_FALSE(PathExists(dir.File("missing")));
    EXPECT_TRUE(IsFolder(dir.File("sub")));
    EXPECT_FALSE(IsFolder(dir.File("f.bin")));
    EXPECT_TRUE(IsSameFile(dir.File("f.bin"), dir.File("sub/../f.bin")));
    EXPECT_FALSE(IsSameFile(dir.File("f.bin"), dir.File("sub")));

    std::vector<std::string> names;
    int nError = -1;
    ASSERT_TRUE(ListFolder(dir.Path().string(), names, nError));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f.bin", "sub"}));
    EXPECT_FALSE(ListFolder(dir.File("f.bin"), names, nError));
    EXPECT_EQ(nError, ENOTDIR);
    EXPECT_FALSE(ListFolder(dir.File("missing"), names, nError));
    EXPECT_EQ(nError, ENOENT);
}
