// SPDX-License-Identifier: MIT
// Raw files, mappings and output files where POSIX systems have their own ways: FIFOs and devices in
// the file tree, descriptors and their flags under /proc, and files cut short under a mapping.
#include "raw_file.h"

#include "mapped_region.h"
#include "output_file.h"
#include "unfinished_files.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

TEST(RawFileTest, RefusesWhatCannotBeRead) {
    CTempDir dir;
    CRawFile file;
    EXPECT_FALSE(file.OpenForReading(dir.File("missing")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), ENOENT);
    EXPECT_FALSE(file.WasNotRegularFile());
    EXPECT_FALSE(file.OpenForReading(dir.Path().string())) << "a folder is no file";
    EXPECT_EQ(file.LastError(), EISDIR);
    EXPECT_TRUE(file.WasNotRegularFile());
    EXPECT_EQ(file.Length(), -1);
    // neither waits for a writer or for data: they are refused at once
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    for (const std::string& strPath : {dir.File("fifo"), std::string("/dev/zero")}) {
        EXPECT_FALSE(file.OpenForReading(strPath)) << strPath;
        EXPECT_TRUE(file.WasNotRegularFile()) << strPath;
        EXPECT_FALSE(file.IsOpen());
    }
    WriteFileBytes(dir.File("f.bin"), "abc");
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    EXPECT_FALSE(file.WasNotRegularFile());
}

namespace {

// The status flags of the descriptor this process has open on strPath (from /proc/self/fdinfo); -1 when
// it has none.
int OpenFlagsOf(const std::string& strPath) {
    const std::filesystem::path target = std::filesystem::canonical(strPath);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != target)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string strWord;
        while (info >> strWord)
            if (strWord == "flags:" && info >> strWord)
                return std::stoi(strWord, nullptr, 8);
    }
    return -1;
}

} // namespace

TEST(RawFileTest, TheFileStaysBlockingAfterTheOpen) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "abc");
    CRawFile file;
    ASSERT_TRUE(file.OpenForReading(dir.File("f.bin")));
    const int nFlags = OpenFlagsOf(dir.File("f.bin"));
    ASSERT_NE(nFlags, -1);
    EXPECT_EQ(nFlags & O_NONBLOCK, 0);
}

namespace {

// The number of descriptors the process has open.
size_t OpenDescriptors() {
    size_t nCount = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++nCount;
    return nCount;
}

} // namespace

TEST(RawFileTest, ClosesWhenMovedAndDestroyed) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "abc");
    const size_t nBefore = OpenDescriptors();
    {
        CRawFile first;
        ASSERT_TRUE(first.OpenForReading(dir.File("f.bin")));
        CRawFile second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_TRUE(second.IsOpen());
        EXPECT_EQ(OpenDescriptors(), nBefore + 1) << "the move hands the one descriptor on";
        second.Close();
        EXPECT_FALSE(second.IsOpen());
        EXPECT_EQ(OpenDescriptors(), nBefore);
        ASSERT_TRUE(second.OpenForReading(dir.File("f.bin")));
        CRawFile third;
        ASSERT_TRUE(third.OpenForReading(dir.File("f.bin")));
        third = std::move(second);
        EXPECT_EQ(OpenDescriptors(), nBefore + 1) << "assignment closes what the target held";
    }
    EXPECT_EQ(OpenDescriptors(), nBefore) << "destruction closes the file";
}

TEST(MappedRegionTest, AFileCutShortUnderItsMappingReadsAsZerosAndSaysSo) {
    const auto nPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    CTempDir dir;
    const std::string strCarrier = dir.File("carrier.png");
    WriteFileBytes(strCarrier, std::string(3 * nPage, 'x'));
    CRawFile carrier;
    CMappedRegion region;
    ASSERT_TRUE(carrier.OpenForReading(strCarrier));
    ASSERT_TRUE(region.Map(carrier, static_cast<int64_t>(3 * nPage)));
    const auto* pBytes = static_cast<const volatile unsigned char*>(region.Data());

    // another program cuts the carrier inside its second page while it is read
    std::filesystem::resize_file(strCarrier, nPage + 100);
    EXPECT_EQ(pBytes[nPage + 99], 'x');
    EXPECT_EQ(pBytes[nPage + 100], 0) << "inside the last page the cut bytes read as zeros, without a signal";
    EXPECT_FALSE(region.WasCut()) << "only the file's length can tell that";
    EXPECT_EQ(pBytes[2 * nPage + 5], 0) << "a page wholly past the end reads as zeros instead of raising SIGBUS";
    EXPECT_TRUE(region.WasCut());
    EXPECT_EQ(pBytes[3 * nPage - 1], 0);
    EXPECT_EQ(pBytes[0], 'x') << "the pages before the cut keep their bytes";

    // the pages made of zeros can be let go like the others, and another mapping starts uncut
    region.Release(0, 3 * nPage);
    EXPECT_EQ(pBytes[2 * nPage], 0);
    CMappedRegion other;
    ASSERT_TRUE(other.Map(carrier, static_cast<int64_t>(nPage)));
    EXPECT_FALSE(other.WasCut());
}

TEST(MappedRegionDeathTest, ABusErrorOutsideTheMappingsRemovesTheUnfinishedFilesAndEndsTheProcess) {
    const auto nPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    CTempDir dir;
    const std::string strUnfinished = dir.File(".unquelm-part");
    std::ofstream(strUnfinished) << "half";
    const std::string strFile = dir.File("other.bin");
    std::ofstream(strFile) << std::string(3 * nPage, 'x');

    EXPECT_EXIT(
        {
            RegisterUnfinishedFile(strUnfinished);
            HandleBusErrors("a bus error\n");
            // a mapping this program did not make through CMappedRegion: nothing expects it to be cut
            int nFd = ::open(strFile.c_str(), O_RDONLY);
            void* pData = ::mmap(nullptr, 3 * nPage, PROT_READ, MAP_PRIVATE, nFd, 0);
            if (nFd < 0 || pData == MAP_FAILED)
                std::_Exit(1);
            std::filesystem::resize_file(strFile, 0);
            volatile unsigned char c = static_cast<const unsigned char*>(pData)[2 * nPage];
            (void)c;
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGBUS), "a bus error");
    EXPECT_FALSE(std::filesystem::exists(strUnfinished));
}
