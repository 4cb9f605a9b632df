// SPDX-License-Identifier: MIT
// The image decoder where POSIX systems have their own ways: signal handlers, a limit on the address
// space, FIFOs, devices and file modes, and the libraries mapped into the process.
#include "image_codec_loader.h"
#include "image_decoder.h"
#include "quelm_project.h"

#include "payload_writer.h"
#include "probe_image_fixture.h"
#include "recording_message_box.h"
#include "run_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNQUELM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(UNQUELM_ADDRESS_SANITIZER)
#define UNQUELM_ADDRESS_SANITIZER 1
#endif

namespace {

bool IsImageLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string strLine;
    while (std::getline(maps, strLine))
        if (strLine.find("libGraphicsMagick") != std::string::npos)
            return true;
    return false;
}

// taken before main, so before any test could have read an image
const bool g_bImageLibraryMappedAtStart = IsImageLibraryMapped();

#ifndef UNQUELM_ADDRESS_SANITIZER
// The process's address space in use, from /proc/self/status (VmSize, in KiB).
uint64_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string strKey;
    while (status >> strKey) {
        if (strKey == "VmSize:") {
            uint64_t nKiB = 0;
            status >> nKiB;
            return nKiB * 1024;
        }
    }
    return 0;
}
#endif

TEST(ImageDecoderTest, AFileTooBigToHoldInMemoryIsRefusedRatherThanEndingTheProgram) {
#ifdef UNQUELM_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer ends the program on an allocation it cannot make";
#else
    CTempDir dir;
    std::string strHuge = dir.File("huge.png");
    WriteFileBytes(strHuge, ReadFileBytes(TestDataPath("image.png")));
    std::filesystem::resize_file(strHuge, 1ULL << 30);
    // a small address space stands for a file larger than the machine's memory
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limit = old;
    limit.rlim_cur = AddressSpaceInUse() + (256ULL << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    CQuelmProject project;
    int nResult = project.ProbeImage(strHuge);
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(nResult, 0);
#endif
}

TEST(ImageDecoderTest, TheLibraryLeavesTheSignalHandlersAlone) {
    CImageDecoder decoder;
    ASSERT_TRUE(decoder.Load(TestDataPath("image.png")));
    // the library's own handlers would turn an interrupt into its own exit code
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(nSignal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << nSignal;
    }
}

TEST_F(ProbeImageTest, InputsThatAreNoImageFailAtOnceWithTheReason) {
    WriteFileBytes(m_dir.File("text.png"), "hello, world\n");
    WriteFileBytes(m_dir.File("empty.png"), "");
    std::filesystem::create_directory(m_dir.File("folder.png"));
    // a FIFO without a writer would keep an ordinary open waiting forever
    ASSERT_EQ(mkfifo(m_dir.File("fifo.png").c_str(), 0600), 0);
    struct SRow {
        std::string strPath;
        int nSystemError;
        const char* szDetail;
    };
    std::vector<SRow> rows = {
        {m_dir.File("missing.png"), ENOENT, ""},
        {m_dir.File("folder.png"), EISDIR, ""},
        {m_dir.File("fifo.png"), 0, "not a regular file"},
        {"/dev/null", 0, "not a regular file"},
        {m_dir.File("text.png"), 0, "not an image this program reads"},
        {m_dir.File("empty.png"), 0, "empty"},
    };
    if (geteuid() != 0) {
        WriteFileBytes(m_dir.File("locked.png"), ReadFileBytes(TestDataPath("image.png")));
        std::filesystem::permissions(m_dir.File("locked.png"), std::filesystem::perms::none);
        rows.push_back({m_dir.File("locked.png"), EACCES, ""});
    }
    for (const auto& row : rows) {
        CRunError error;
        EXPECT_EQ(m_project.ProbeImage(row.strPath, &error), 0) << row.strPath;
        EXPECT_EQ(error.eKind, ERunError::NotAnImage) << row.strPath;
        EXPECT_EQ(error.strPath, row.strPath);
        EXPECT_EQ(error.nSystemError, row.nSystemError) << row.strPath;
        EXPECT_EQ(error.strDetail, row.szDetail) << row.strPath;
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST(ImageCodecLoaderTest, TheImageLibraryIsLoadedWithTheFirstImageAndNotAtStart) {
    EXPECT_FALSE(g_bImageLibraryMappedAtStart) << "the program links the image library and its dependencies";
    CImageDecoder decoder;
    ASSERT_TRUE(decoder.Ping(TestDataPath("image.png")));
    EXPECT_TRUE(IsImageLibraryMapped());
}

} // namespace
