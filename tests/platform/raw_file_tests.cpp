// SPDX-License-Identifier: MIT
#include "raw_file.h"

#include "mapped_region.h"
#include "output_file.h"
#include "unfinished_files.h"

#include "failing_disk.h"
#include "non_regular_file.h"
#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Traced: the file holds 10 bytes. Reading two bytes from 6 gives "67" and leaves only 8 and 9, so
// a four-byte ReadExact fails. From 7, ReadUpTo returns 3, then 0 at the end. A negative seek is
// refused.
TEST(RawFileTest, ReadsExactlyAndUpToTheEnd) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "0123456789");
    CRawFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    EXPECT_EQ(file.Length(), 10);
    char aBuffer[8] = {};
    ASSERT_TRUE(file.Seek(6));
    EXPECT_TRUE(file.ReadExact(aBuffer, 2));
    EXPECT_EQ(std::string(aBuffer, 2), "67");
    EXPECT_FALSE(file.ReadExact(aBuffer, 4)) << "only two bytes are left";
    // The test seeks again instead of relying on where the failed ReadExact left the position.
    ASSERT_TRUE(file.Seek(7));
    EXPECT_EQ(file.ReadUpTo(aBuffer, 8), 3);
    EXPECT_EQ(file.ReadUpTo(aBuffer, 8), 0);
    EXPECT_FALSE(file.Seek(-1));
}

// ReadAt returns the count read. The count is short near the end, 0 at the end and -1 for a
// negative offset. None of these calls moves the position set by Seek.
TEST(RawFileTest, ReadsAtAnOffsetWithoutMovingItsPosition) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "0123456789");
    CRawFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    ASSERT_TRUE(file.Seek(2));
    char aBuffer[8] = {};
    EXPECT_EQ(file.ReadAt(5, aBuffer, 3), 3);
    EXPECT_EQ(std::string(aBuffer, 3), "567");
    EXPECT_EQ(file.ReadAt(7, aBuffer, 8), 3) << "only three bytes are left";
    EXPECT_EQ(file.ReadAt(10, aBuffer, 8), 0);
    EXPECT_EQ(file.ReadAt(-1, aBuffer, 8), -1);
    EXPECT_TRUE(file.ReadExact(aBuffer, 2));
    EXPECT_EQ(std::string(aBuffer, 2), "23") << "the position stayed where Seek put it";
}

// A refused open leaves IsOpen false. WasNotRegularFile is true for the folder and for the special
// file but false for the missing one, so a caller can tell these failures apart. A later
// successful open clears it.
TEST(RawFileTest, RefusesAMissingFileAFolderAndWhatIsNoRegularFile) {
    CTempDir dir;
    CRawFile file;
    EXPECT_FALSE(file.OpenForReading(dir.File("missing")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), ENOENT);
    EXPECT_FALSE(file.WasNotRegularFile());
    EXPECT_FALSE(file.OpenForReading(dir.Path().string())) << "a folder is no file";
    EXPECT_EQ(file.LastError(), EISDIR);
    EXPECT_TRUE(file.WasNotRegularFile());
    // Length reports -1 when no file is open.
    EXPECT_EQ(file.Length(), -1);
    const std::string strSpecial = MakeNonRegularFile(dir.File("special"));
    // MakeNonRegularFile returns an empty string when it cannot make such an entry, and the test
    // stops there.
    ASSERT_FALSE(strSpecial.empty());
    EXPECT_FALSE(file.OpenForReading(strSpecial));
    EXPECT_TRUE(file.WasNotRegularFile());
    EXPECT_FALSE(file.IsOpen());
    WriteFileBytes(dir.File("f.bin"), "abc");
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    EXPECT_FALSE(file.WasNotRegularFile());
}

// The temporary archive is written, then read through the same open file: it has no name to open.
TEST(OutputFileTest, AWrittenFileIsHandedOverForReadingFromItsStart) {
    CTempDir dir;
    std::string strPath = dir.File("archive.zip");
    COutputFile output;
    ASSERT_TRUE(output.CreateNameless(dir.Path().string(), strPath));
    ASSERT_TRUE(output.Write("0123456789", 10));
    CRawFile reader;
    // The reader starts at offset 0, though ten bytes were just written through the same file.
    ASSERT_TRUE(output.ReleaseForReading(reader));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(reader.Length(), 10);
    char aBuffer[4] = {};
    EXPECT_TRUE(reader.ReadExact(aBuffer, 4));
    EXPECT_EQ(std::string(aBuffer, 4), "0123");
    // The second hand-over fails because the output no longer holds a file. The reader keeps the
    // file it got.
    EXPECT_FALSE(output.ReleaseForReading(reader)) << "the file was handed over once";
    EXPECT_TRUE(reader.IsOpen());
}

TEST(RawFileTest, ReadsAtAnOffsetWithoutMovingThePosition) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "0123456789");
    CRawFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    ASSERT_TRUE(file.Seek(2));
    char aBuffer[8] = {};
    // The read asks for 8 bytes from offset 7 but gets only bytes 7 to 9.
    EXPECT_EQ(file.ReadAt(7, aBuffer, 8), 3) << "only three bytes are left from there";
    EXPECT_EQ(std::string(aBuffer, 3), "789");
    EXPECT_EQ(file.ReadAt(10, aBuffer, 8), 0);
    EXPECT_EQ(file.ReadAt(-1, aBuffer, 8), -1);
    ASSERT_TRUE(file.ReadExact(aBuffer, 2));
    EXPECT_EQ(std::string(aBuffer, 2), "23") << "the reads by offset left the position alone";
}

// The reader is already open on old.bin. The hand-over replaces that file, so Length and the read
// then see the six written bytes and not "old".
TEST(OutputFileTest, AFileWithoutANameIsHandedToAReaderFromItsStart) {
    CTempDir dir;
    COutputFile output;
    std::string strPath = dir.File("archive.zip");
    ASSERT_TRUE(output.CreateNameless(dir.Path().string(), strPath));
    ASSERT_TRUE(output.Write("abcdef", 6));
    CRawFile reader;
    WriteFileBytes(dir.File("old.bin"), "old");
    ASSERT_TRUE(reader.OpenForReading(dir.File("old.bin")));
    ASSERT_TRUE(output.ReleaseForReading(reader));
    EXPECT_FALSE(output.IsOpen()) << "the file is the reader's now";
    EXPECT_EQ(reader.Length(), 6);
    char aBuffer[6] = {};
    ASSERT_TRUE(reader.ReadExact(aBuffer, 6));
    EXPECT_EQ(std::string(aBuffer, 6), "abcdef");
    EXPECT_FALSE(output.ReleaseForReading(reader)) << "nothing is left to hand over";
    // The failed hand-over reports EBADF, since the output holds no file any more.
    EXPECT_EQ(output.LastError(), EBADF);
    EXPECT_TRUE(reader.IsOpen()) << "a failed hand-over leaves the reader as it was";
}

// A length of 0 is refused. The four-byte mapping stays readable after the file object is
// destroyed at the end of the block. Mapping from a closed file fails and drops the earlier
// mapping, so Data becomes null.
TEST(MappedRegionTest, MapsTheFirstBytesAndOutlivesTheFile) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "0123456789");
    CMappedRegion region;
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
        EXPECT_FALSE(region.Map(file, 0));
        ASSERT_TRUE(region.Map(file, 4));
    }
    ASSERT_EQ(region.Length(), 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(region.Data()), 4), "0123");
    CRawFile closed;
    EXPECT_FALSE(region.Map(closed, 4));
    EXPECT_EQ(region.Data(), nullptr);
}

// Opening for reading does not keep another stream from appending. Length reports the current
// size, 3 + 3 = 6, not the size at the time of the open.
TEST(RawFileTest, OthersMayWriteWhileItIsOpen) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "abc");
    CRawFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    std::ofstream(dir.File("f.bin"), std::ios::app) << "def";
    EXPECT_EQ(file.Length(), 6);
}

TEST(OutputFileTest, CopiesARangeOfAnotherFileWithinAFileSystemAndAcrossFileSystems) {
    CTempDir dir;
    // Each byte depends on its position, so a copy taken from the wrong offset does not match.
    std::string strBytes(300000, '\0');
    for (size_t i = 0; i < strBytes.size(); ++i)
        strBytes[i] = static_cast<char>(i * 7 + i / 251);
    WriteFileBytes(dir.File("source.bin"), strBytes);
    CRawFile source;
    ASSERT_TRUE(source.OpenForReading(dir.File("source.bin")));

    // a memory file system is another file system than the temporary folder's, where there is one
    std::vector<std::string> folders{dir.Path().string()};
    // This folder is used only for its unique name, which keeps the copy's file name apart from
    // other runs in /dev/shm.
    CTempDir other;
    std::error_code error;
    // The error_code overloads keep a missing /dev/shm from throwing. Without /dev/shm, only the
    // temporary folder is tested.
    if (std::filesystem::is_directory("/dev/shm", error) && std::filesystem::space("/dev/shm", error).available > 0)
        folders.push_back("/dev/shm");
    for (const std::string& strFolder : folders) {
        SCOPED_TRACE(strFolder);
        const std::string strCopy = strFolder + "/unquelm-copy-test-" + other.Path().filename().string();
        COutputFile output;
        ASSERT_TRUE(output.Create(strCopy));
        EXPECT_TRUE(output.Write("head", 4));
        ASSERT_TRUE(output.CopyFrom(source, 5, 250000));
        // BytesWritten counts the head as well: 4 + 250000 = 250004.
        EXPECT_EQ(output.BytesWritten(), 250004);
        ASSERT_TRUE(output.Close());
        // Using EXPECT_TRUE on == keeps a failure from printing both 250 KB strings.
        EXPECT_TRUE(ReadFileBytes(strCopy) == "head" + strBytes.substr(5, 250000));
        // Removed by hand, because /dev/shm lies outside any CTempDir.
        std::filesystem::remove(strCopy);
    }
}

TEST(OutputFileTest, ACopyPastTheEndOfItsSourceFails) {
    CTempDir dir;
    WriteFileBytes(dir.File("source.bin"), "0123456789");
    CRawFile source;
    ASSERT_TRUE(source.OpenForReading(dir.File("source.bin")));
    COutputFile output;
    ASSERT_TRUE(output.Create(dir.File("copy.bin")));
    // The source has 10 bytes, so only 6 exist from offset 4 against the 100 asked for. The
    // shortfall is reported as EIO, and Discard then removes the created file.
    EXPECT_FALSE(output.CopyFrom(source, 4, 100));
    EXPECT_EQ(output.LastError(), EIO);
    output.Discard();
    EXPECT_FALSE(std::filesystem::exists(dir.File("copy.bin")));
}

namespace {

// Names of the entries directly in the folder. The caller uses them to check that only the
// expected files remain.
std::set<std::string> NamesIn(const CTempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// Each way tries to write 20 bytes to a disk that takes 15 and then fails with EIO. Every way must
// report failure and EIO, and BytesWritten must count exactly the 15 bytes taken. In the two-call
// way, the first write takes 10 bytes and the second takes 5 before failing.
TEST(OutputFileTest, AFailingDiskTakesItsBytesThenFailsEveryWayOfWriting) {
    CTempDir dir;
    WriteFileBytes(dir.File("source.bin"), std::string(100, 's'));
    CRawFile source;
    ASSERT_TRUE(source.OpenForReading(dir.File("source.bin")));
    const std::pair<const char*, std::function<bool(COutputFile&)>> ways[] = {
        {"write", [](COutputFile& f) { return f.Write("0123456789", 10) && f.Write("0123456789", 10); }},
        {"gathered write",
         [](COutputFile& f) {
             char a[] = "0123456789", b[] = "abcdefghij";
             SWritePart parts[] = {{a, 10}, {b, 10}};
             return f.WriteParts(parts, 2);
         }},
        {"copy", [&](COutputFile& f) { return f.CopyFrom(source, 0, 20); }},
    };
    for (const auto& [szWay, write] : ways) {
        SCOPED_TRACE(szWay);
        // A new CFailingDisk is made for each way, so each starts again with 15 bytes allowed.
        CFailingDisk disk(15, EIO);
        COutputFile output;
        ASSERT_TRUE(output.Create(dir.File("out.bin")));
        EXPECT_FALSE(write(output));
        EXPECT_EQ(output.LastError(), EIO);
        EXPECT_EQ(output.BytesWritten(), 15);
        output.Discard();
        EXPECT_EQ(NamesIn(dir), std::set<std::string>{"source.bin"}) << "the unfinished file is removed";
    }
    // the disk works again once the plan is gone
    COutputFile output;
    ASSERT_TRUE(output.Create(dir.File("out.bin")));
    EXPECT_TRUE(output.Write("whole", 5));
    EXPECT_TRUE(output.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), "whole");
}

TEST(OutputFileTest, ADelayedWriteErrorOnSyncOrCloseLeavesNoFileAndTheOldOneInPlace) {
    CTempDir dir;
    WriteFileBytes(dir.File("old.bin"), "old");
    for (bool bOnClose : {false, true}) {
        SCOPED_TRACE(bOnClose ? "close" : "sync");
        COutputFaultPlan plan;
        (bOnClose ? plan.nCloseError : plan.nSyncError) = ENOSPC;
        CFailingDisk disk(plan);
        COutputFile output;
        ASSERT_TRUE(output.Create(dir.File("old.bin")));
        ASSERT_TRUE(output.Write("new bytes", 9));
        // With a sync error, the && skips Close, so Discard has to clean up an output that is
        // still open. With a close error, both calls run.
        EXPECT_FALSE(output.Sync() && output.Close());
        EXPECT_EQ(output.LastError(), ENOSPC);
        output.Discard();
        // The new bytes never replace old.bin, whichever call failed.
        EXPECT_EQ(ReadFileBytes(dir.File("old.bin")), "old");
        EXPECT_EQ(NamesIn(dir), std::set<std::string>{"old.bin"}) << "the unfinished file is removed";
    }
}
