// SPDX-License-Identifier: MIT
// The built unquelm-cli where POSIX systems have their own ways: ended by a signal, and reading a carrier
// that another program cuts while it is mapped.
#include "cli_run_fixture.h"

#include "protector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// The built program, ended by a signal while it unpacks (extract) or checks (test) a large zip payload:
// it removes its unfinished output, leaves nothing in the temporary folder and exits with 128 plus the
// signal's number.
class CliSignalTest : public CliRunTest, public testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(CliSignalTest, EndsWithTheSignalsCodeAndLeavesNothingUnfinished) {
    const auto& [strCommand, nSignal] = GetParam();
    static const std::string strCarrier = [] {
        std::mt19937_64 random(7);
        CPayloadWriter writer = Writer().SetChunkSizes({1 << 20});
        for (int i = 0; i < 6; ++i) {
            std::string strData(4 << 20, '\0');
            for (size_t j = 0; j < strData.size(); j += 8) {
                uint64_t n = random();
                std::memcpy(&strData[j], &n, 8);
            }
            writer.AddFile("big" + std::to_string(i) + ".bin", strData);
        }
        return writer.SetZipStream().Build();
    }();
    WriteFileBytes(m_dir.File("c.png"), strCarrier);
    std::string strTemp = m_dir.File("tmp");
    std::filesystem::create_directories(strTemp);
    std::string strErr = m_dir.File("err");

    // on a busy machine the run may end before the signal arrives: then it is started again
    int nStatus = 0;
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        std::filesystem::remove_all(Out());
        std::filesystem::create_directories(Out());
        WriteFileBytes(strErr, "");
        pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            ::setenv("TMPDIR", strTemp.c_str(), 1);
            FILE* pErr = std::freopen(strErr.c_str(), "w", stderr);
            (void)pErr;
            if (strCommand == "extract")
                ::execl(UNQUELM_CLI_PATH, "unquelm-cli", "extract", m_dir.File("c.png").c_str(), "-o", Out().c_str(),
                        static_cast<char*>(nullptr));
            else
                ::execl(UNQUELM_CLI_PATH, "unquelm-cli", strCommand.c_str(), m_dir.File("c.png").c_str(),
                        static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // the signal comes once the run has started: its first progress line is out
        auto start = std::chrono::steady_clock::now();
        while (ReadFileBytes(strErr).find("UnQuelming 1 file") == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(nChild, nSignal);
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
            break;
    }
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 128 + nSignal) << ReadFileBytes(strErr);
    for (const auto& entry : std::filesystem::directory_iterator(strTemp))
        ADD_FAILURE() << "left in the temporary folder: " << entry.path().filename().string();
    // only whole files are left, under their own names
    for (const auto& entry : std::filesystem::directory_iterator(Out())) {
        std::string strName = entry.path().filename().string();
        EXPECT_TRUE(strName.starts_with("big") && strName.ends_with(".bin")) << strName;
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 4u << 20) << strName;
    }
}

std::string CommandAndSignal(const testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    const auto& [strCommand, nSignal] = info.param;
    return strCommand + (nSignal == SIGINT ? "Interrupt" : nSignal == SIGTERM ? "Terminate" : "HangUp");
}

INSTANTIATE_TEST_SUITE_P(EverySignal, CliSignalTest,
                         testing::Combine(testing::Values(std::string("extract"), std::string("test")),
                                          testing::Values(SIGINT, SIGTERM, SIGHUP)),
                         CommandAndSignal);

// The built program reading a carrier that another program cuts in half while the run reads it: it ends
// with exit 6 and a line that names the carrier and says what happened, is never killed by a bus error
// nor blames its output, and keeps no file with wrong bytes under a real name. The payloads use the slow
// DES form, so that the cut lands while the run still reads.
class CliCutCarrierTest : public CliRunTest, public testing::WithParamInterface<std::tuple<std::string, bool>> {};

TEST_P(CliCutCarrierTest, EndsAsChangedWithoutAWrongFileUnderARealName) {
    const auto& [strCommand, bZip] = GetParam();
    std::map<std::string, std::string> files;
    std::mt19937_64 random(11);
    for (int i = 0; i < 4; ++i) {
        std::string strData(1 << 20, '\0');
        for (size_t j = 0; j < strData.size(); j += 8) {
            uint64_t n = random();
            std::memcpy(&strData[j], &n, 8);
        }
        files["f" + std::to_string(i) + ".bin"] = std::move(strData);
    }
    std::unique_ptr<CProtector> pDes(CreateProtector(1));
    CPayloadWriter writer = Writer().SetMode(1).SetProtector(pDes.get(), "pw").SetChunkSizes({64 << 10});
    for (const auto& [strName, strData] : files)
        writer.AddFile(strName, strData);
    if (bZip)
        writer.SetZipStream();
    const std::string strCarrier = writer.Build();
    const std::string strImage = m_dir.File("c.png");
    WriteFileBytes(m_dir.File("pw"), "pw\n");
    const std::string strErr = m_dir.File("err");

    // on a busy machine the run may end before the cut: then it is started again
    int nStatus = 0;
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        WriteFileBytes(strImage, strCarrier);
        std::filesystem::remove_all(Out());
        std::filesystem::create_directories(Out());
        WriteFileBytes(strErr, "");
        pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            FILE* pErr = std::freopen(strErr.c_str(), "w", stderr);
            (void)pErr;
            const std::string strPasswordFile = m_dir.File("pw");
            if (strCommand == "extract")
                ::execl(UNQUELM_CLI_PATH, "unquelm-cli", "extract", strImage.c_str(), "-o", Out().c_str(),
                        "--password-file", strPasswordFile.c_str(), static_cast<char*>(nullptr));
            else
                ::execl(UNQUELM_CLI_PATH, "unquelm-cli", strCommand.c_str(), strImage.c_str(), "--password-file",
                        strPasswordFile.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // the cut comes once the run reads the hidden files: its first progress line is out
        auto start = std::chrono::steady_clock::now();
        while (ReadFileBytes(strErr).find("UnQuelming 1 file") == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::filesystem::resize_file(strImage, strCarrier.size() / 2);
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
            break;
    }
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    const std::string strErrText = ReadFileBytes(strErr);
    EXPECT_EQ(WEXITSTATUS(nStatus), 6) << strErrText;
    EXPECT_NE(strErrText.find("unquelm-cli: " + strImage + ": the image was changed while it was read\n"),
              std::string::npos)
        << strErrText;
    // a file read whole before the cut may keep its name; no other does
    for (const auto& entry : std::filesystem::directory_iterator(Out())) {
        const std::string strName = entry.path().filename().string();
        if (strName.ends_with(".damaged"))
            continue;
        ASSERT_TRUE(files.contains(strName)) << "left in the target: " << strName;
        EXPECT_TRUE(ReadFileBytes(entry.path().string()) == files[strName]) << strName << " is kept with wrong bytes";
    }
}

std::string CommandAndPayload(const testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
    const auto& [strCommand, bZip] = info.param;
    return strCommand + (bZip ? "Zip" : "Streams");
}

INSTANTIATE_TEST_SUITE_P(CutWhileRead, CliCutCarrierTest,
                         testing::Combine(testing::Values(std::string("extract"), std::string("test")),
                                          testing::Bool()),
                         CommandAndPayload);

} // namespace
