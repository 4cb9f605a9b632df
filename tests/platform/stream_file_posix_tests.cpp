// SPDX-License-Identifier: MIT
// Stream files and file facts where POSIX systems have their own ways: FIFOs, pipes and SIGPIPE, and
// symbolic links.
#include "file_facts.h"
#include "stream_file.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(StreamFileTest, AFifoOpensAtOnceAndItsReadsWaitForTheWriterAsLongAsTheyAreTold) {
    CTempDir dir;
    const std::string strFifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    CStreamFile file;
    ASSERT_TRUE(file.OpenForReading(strFifo)) << "the open does not wait for a writer";
    char aBuffer[16] = {};
    size_t nRead = 99;
    // A timeout of 20 ends the read with Waiting and zero bytes while no writer has the FIFO open.
    // The value 99 shows that Read sets nRead itself.
    EXPECT_EQ(file.Read(aBuffer, sizeof aBuffer, 20, nRead), EStreamRead::Waiting) << "no writer yet";
    EXPECT_EQ(nRead, 0u);

    std::thread writer([&] {
        // This open completes because the reader already holds the FIFO open.
        const int nFd = ::open(strFifo.c_str(), O_WRONLY);
        ASSERT_GE(nFd, 0);
        ASSERT_EQ(::write(nFd, "pw\n", 3), 3);
        ::close(nFd);
    });
    std::string strRead;
    EStreamRead eRead;
    // A timeout of -1 waits without limit. The loop collects Data results until the writer's close
    // turns into End with LastError 0.
    while ((eRead = file.Read(aBuffer, sizeof aBuffer, -1, nRead)) == EStreamRead::Data)
        strRead.append(aBuffer, nRead);
    writer.join();
    EXPECT_EQ(eRead, EStreamRead::End);
    EXPECT_EQ(strRead, "pw\n");
    EXPECT_EQ(file.LastError(), 0);
}

TEST(StreamFileTest, AWriteToAClosedPipeFailsWithItsReason) {
    int aPipe[2];
    ASSERT_EQ(::pipe(aPipe), 0);
    ::close(aPipe[0]);
    // stdout is pointed at a pipe whose read end is closed. The saved descriptor is restored
    // afterwards.
    const int nSaved = ::dup(1);
    ASSERT_EQ(::dup2(aPipe[1], 1), 1);
    ::close(aPipe[1]);
    // without the default action of SIGPIPE the write reports EPIPE
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    CStreamFile output(EStandardStream::Output);
    const bool bWritten = output.Write("report", 6);
    // Error and result are taken before SIGPIPE and stdout are restored, so a failing assertion
    // cannot leave them changed.
    const int nError = output.LastError();
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::dup2(nSaved, 1);
    ::close(nSaved);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(nError, EPIPE);
}

TEST(FileFactsTest, KindsSizesAndLinksAreToldApart) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "12345");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(dir.File("f.bin"), dir.File("link"));
    std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct SCase {
        const char* szName;
        bool bFollowLink;
        bool bFound;
        EFileKind eKind;
        int64_t nSize;
    };
    const SCase cases[] = {
        {"f.bin", false, true, EFileKind::File, 5},    {"sub", false, true, EFileKind::Folder, 0},
        {"link", false, true, EFileKind::Link, 0},     {"link", true, true, EFileKind::File, 5},
        {"dangling", false, true, EFileKind::Link, 0}, {"dangling", true, false, EFileKind::Missing, 0},
        {"fifo", false, true, EFileKind::Other, 0},    {"missing", false, false, EFileKind::Missing, 0},
    };
    // Without following, a link reports Link with size 0, even when it dangles. Following a
    // dangling link reports not found with ENOENT. A FIFO is Other. nError starts at -1 to show
    // that success sets it to 0.
    for (const SCase& row : cases) {
        SCOPED_TRACE(std::string(row.szName) + (row.bFollowLink ? " followed" : ""));
        SFileFacts facts;
        int nError = -1;
        EXPECT_EQ(QueryFileFacts(dir.File(row.szName), row.bFollowLink, facts, nError), row.bFound);
        EXPECT_EQ(facts.eKind, row.eKind);
        EXPECT_EQ(facts.nSize, row.nSize);
        EXPECT_EQ(nError, row.bFound ? 0 : ENOENT);
    }
    // PathExists does not follow the link, so a dangling link still counts as existing.
    EXPECT_TRUE(PathExists(dir.File("dangling")));
    EXPECT_FALSE(IsFolder(dir.File("f.bin")));
    EXPECT_TRUE(IsSameFile(dir.File("link"), dir.File("f.bin")));

    std::vector<std::string> names;
    int nError = -1;
    ASSERT_TRUE(ListFolder(dir.Path().string(), names, nError));
    // The names come back in no given order, hence the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling", "f.bin", "fifo", "link", "sub"}));
    EXPECT_FALSE(ListFolder(dir.File("f.bin"), names, nError));
    // Listing a file fails with ENOTDIR.
    EXPECT_EQ(nError, ENOTDIR);
}
