// SPDX-License-Identifier: MIT
// unquelm-cli test and the extract options: hashes without writing, keeping existing files, kept
// stored folders with hostile names, outputs written twice, the manifest, and the program ended by a
// signal in the middle of a zip extraction or test.
#include "cli_capture.h"
#include "cli_command.h"
#include "file_name_rules.h"
#include "json_writer.h"

#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The SHA-256 of bytes, by the system's own tool.
std::string Sha256Of(const std::string& strBytes, const CTempDir& dir) {
    WriteFileBytes(dir.File("hash-input"), strBytes);
    std::string strCommand = "sha256sum '" + dir.File("hash-input") + "'";
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    char szHash[65] = "";
    if (pPipe != nullptr) {
        if (std::fread(szHash, 1, 64, pPipe) != 64)
            szHash[0] = '\0';
        ::pclose(pPipe);
    }
    return szHash;
}

class CliRunTest : public testing::Test {
protected:
    static CPayloadWriter Writer() { return CPayloadWriter::FromImageFile(TestDataPath("image.png")); }
    std::string Carrier(const CPayloadWriter& writer) {
        writer.WriteTo(m_dir.File("c.png"));
        return m_dir.File("c.png");
    }
    std::string Out(const std::string& strName = {}) const { return m_dir.File("out") + "/" + strName; }

    CTempDir m_dir;
};

TEST_F(CliRunTest, TestHashesEveryFileAndWritesNothing) {
    const std::string strOne = "alpha";
    const std::string strTwo(70000, 'b');
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        CPayloadWriter writer = Writer().SetChunkSizes({1000}).AddFile("d\\one.txt", strOne).AddFile("two.bin", strTwo);
        if (bZip)
            writer.SetZipStream();
        std::string strImage = Carrier(writer);
        std::string strCarrier = ReadFileBytes(strImage);
        std::string strTemp = m_dir.File("tmp");
        std::filesystem::create_directory(strTemp);
        setenv("TMPDIR", strTemp.c_str(), 1);
        SCliResult result = RunCapture({"test", strImage, "-q"});
        SCliResult json = RunCapture({"test", "--json", strImage});
        unsetenv("TMPDIR");
        EXPECT_EQ(result.nExit, 0) << result.strErr;
        EXPECT_EQ(result.strOut,
                  Sha256Of(strOne, m_dir) + "  5  d\\one.txt\n" + Sha256Of(strTwo, m_dir) + "  70000  two.bin\n");
        EXPECT_EQ(result.strErr, "");
        EXPECT_EQ(json.nExit, 0);
        EXPECT_EQ(json.strOut,
                  "{\"schema\": 1, \"path\": \"" + strImage +
                      "\", \"status\": \"ok\", \"error\": null, \"files\": [{\"name\": \"" + "d\\\\one.txt" +
                      "\", \"size\": 5, \"sha256\": \"" + Sha256Of(strOne, m_dir) +
                      "\", \"complete\": true, \"skipped\": false, \"damaged\": false}, {\"name\": \"two.bin\", "
                      "\"size\": 70000, \"sha256\": \"" +
                      Sha256Of(strTwo, m_dir) + "\", \"complete\": true, \"skipped\": false, \"damaged\": false}]}\n");
        // nothing written: no output, no folder, nothing left in the temporary folder
        EXPECT_EQ(ReadFileBytes(strImage), strCarrier);
        for (const auto& entry : std::filesystem::directory_iterator(strTemp))
            ADD_FAILURE() << "left in the temporary folder: " << entry.path().filename().string();
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("one.txt")));
        std::filesystem::remove_all(strTemp);
    }
}

TEST_F(CliRunTest, NoClobberKeepsExistingFilesAndReportsThem) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        std::filesystem::remove_all(Out());
        std::filesystem::create_directories(Out());
        WriteFileBytes(Out("a.txt"), "old");
        CPayloadWriter writer = Writer().AddFile("a.txt", "new a").AddFile("b.txt", "new b");
        if (bZip)
            writer.SetZipStream();
        std::string strImage = Carrier(writer);
        SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "--no-clobber", "--json"});
        EXPECT_EQ(result.nExit, 0) << result.strErr;
        EXPECT_EQ(ReadFileBytes(Out("a.txt")), "old");
        EXPECT_EQ(ReadFileBytes(Out("b.txt")), "new b");
        EXPECT_EQ(result.strErr, "unquelm-cli: " + Out("a.txt") + ": exists and was kept; a.txt was not written\n");
        EXPECT_NE(result.strOut.find("{\"name\": \"a.txt\", \"output\": \"" + Out("a.txt") +
                                     "\", \"size\": 0, \"sha256\": null, \"skipped\": true, \"damaged\": false}"),
                  std::string::npos)
            << result.strOut;
        EXPECT_NE(result.strOut.find("{\"name\": \"b.txt\", \"output\": \"" + Out("b.txt") + "\", \"size\": 5"),
                  std::string::npos)
            << result.strOut;
    }
}

TEST_F(CliRunTest, KeepPathsStaysBelowTheTargetWhateverTheStoredNames) {
    std::filesystem::create_directories(Out());
    std::filesystem::create_directory(m_dir.File("outside"));
    std::filesystem::create_directory_symlink(m_dir.File("outside"), Out("link"));
    CPayloadWriter writer = Writer();
    writer.AddFile("sub\\dir\\ok.txt", "ok")
        .AddFile("sub/./two.txt", "two")
        .AddFile("..\\escape.txt", "e1")
        .AddFile("\\rooted.txt", "e2")
        .AddFile("C:\\drive.txt", "e3")
        .AddFile("sub\\..\\..\\climb.txt", "e4")
        .AddFile("link\\through.txt", "e5")
        .AddFile("last.txt", "last");
    std::string strImage = Carrier(writer);
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "--keep-paths", "-q"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("sub/dir/ok.txt")), "ok");
    EXPECT_EQ(ReadFileBytes(Out("sub/two.txt")), "two");
    EXPECT_EQ(ReadFileBytes(Out("last.txt")), "last");
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("outside")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
        names.push_back(entry.path().lexically_relative(m_dir.Path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"c.png", "out", "out/last.txt", "out/link", "out/sub", "out/sub/dir",
                                               "out/sub/dir/ok.txt", "out/sub/two.txt", "outside"}));
    for (const char* szName :
         {"..\\escape.txt", "\\rooted.txt", "C:\\drive.txt", "sub\\..\\..\\climb.txt", "link\\through.txt"})
        EXPECT_NE(result.strErr.find(std::string("unquelm-cli: ") + szName + ": skipped: its stored path leads"),
                  std::string::npos)
            << szName << "\n"
            << result.strErr;
}

// Hidden files left out for their stored names are named on stderr and in the JSON, in both payload
// forms and by test and extract alike; the run goes on with the other files.
TEST_F(CliRunTest, FilesLeftOutForTheirNamesAreReportedAndTheRunGoesOn) {
    std::filesystem::create_directories(Out());
    std::filesystem::create_directory(m_dir.File("outside"));
    std::filesystem::create_directory_symlink(m_dir.File("outside"), Out("linked"));
    const std::string strNoName = "skipped: its stored name ends without a file name";
    const std::string strOutside = "skipped: its stored path leads outside the target folder";
    struct SCase {
        const char* szForm;
        CPayloadWriter writer;
        // the names skipped and why; the last holds only when extracting (a test run has no link in its way)
        std::vector<std::pair<std::string, std::string>> skipped;
    };
    CPayloadWriter streams = Writer();
    for (const char* szName : {"", ".", "..", "dir\\"})
        streams.AddFile(szName, "unnamed");
    streams.AddFile("ok.txt", "ok");
    CPayloadWriter zip = Writer().AddFile("ok.txt", "");
    zip.SetZipStream(MakeZip({{"../up.txt", "x", false},
                              {"/absolute.txt", "x", false},
                              {"C:/drive.txt", "x", false},
                              {"stored-link", m_dir.File("outside"), true},
                              {"ok.txt", "ok", false},
                              {"linked/in.txt", "x", false}}));
    const SCase cases[] = {
        {"streams", streams, {{"", strNoName}, {".", strNoName}, {"..", strNoName}, {"dir\\", strNoName}}},
        {"zip",
         zip,
         {{"../up.txt", strOutside},
          {"/absolute.txt", strOutside},
          {"C:/drive.txt", strOutside},
          {"stored-link", "skipped: it is stored as a link, and links are never made"},
          {"linked/in.txt", "skipped: its stored path leads through a link"}}},
    };
    for (const auto& row : cases) {
        std::string strImage = Carrier(row.writer);
        for (const char* szCommand : {"test", "extract"}) {
            SCOPED_TRACE(std::string(row.szForm) + " " + szCommand);
            const bool bExtract = std::string(szCommand) == "extract";
            std::vector<std::string> args = {szCommand, strImage};
            if (bExtract)
                args.insert(args.end(), {"-o", Out()});
            std::vector<std::string> quiet = args;
            quiet.push_back("-q");
            SCliResult result = RunCapture(quiet);
            args.push_back("--json");
            SCliResult json = RunCapture(args);

            size_t nSkipped = row.skipped.size() - (bExtract || row.skipped.back().first != "linked/in.txt" ? 0 : 1);
            std::string strErr;
            for (size_t i = 0; i < nSkipped; ++i)
                strErr += "unquelm-cli: " + row.skipped[i].first + ": " + row.skipped[i].second + "\n";
            EXPECT_EQ(result.nExit, 0) << result.strErr;
            EXPECT_EQ(result.strErr, strErr);
            EXPECT_EQ(json.nExit, 0) << json.strErr;
            for (size_t i = 0; i < nSkipped; ++i)
                EXPECT_NE(json.strOut.find("{\"name\": " + JsonString(row.skipped[i].first) +
                                           (bExtract ? ", \"output\": null" : "") + ", \"size\": 0, \"sha256\": null"),
                          std::string::npos)
                    << row.skipped[i].first << "\n"
                    << json.strOut;
            size_t nSkippedInJson = 0;
            for (size_t n = json.strOut.find("\"skipped\": true"); n != std::string::npos;
                 n = json.strOut.find("\"skipped\": true", n + 1))
                ++nSkippedInJson;
            EXPECT_EQ(nSkippedInJson, nSkipped) << json.strOut;
            if (bExtract)
                EXPECT_EQ(ReadFileBytes(Out("ok.txt")), "ok");
            else
                EXPECT_NE(result.strOut.find("  2  ok.txt\n"), std::string::npos) << result.strOut;
        }
        std::filesystem::remove(Out("ok.txt"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("outside")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("up.txt")));
}

// Every command looks at a carrier the same way: a payload after bytes that are no image is still
// worked on, and a file without one fails with the exit code of why.
TEST_F(CliRunTest, EveryCommandFindsThePayloadTheSameWay) {
    CPayloadWriter("no image here").AddFile("a.txt", "alpha").WriteTo(m_dir.File("junk-carrier.bin"));
    WriteFileBytes(m_dir.File("junk.bin"), std::string(4000, 'j'));
    CPayloadWriter damaged = Writer();
    damaged.AddFile("a.txt", "alpha").Damage().nFileCount = 9;
    damaged.WriteTo(m_dir.File("damaged-header.png"));
    CPayloadWriter damagedAfterJunk("no image here");
    damagedAfterJunk.AddFile("a.txt", "alpha").Damage().nFileCount = 9;
    damagedAfterJunk.WriteTo(m_dir.File("damaged-header.bin"));
    struct SCase {
        std::string strFile;
        int nInfo, nRun; // the exit code of info, and of test, extract and recover
    };
    const SCase cases[] = {
        {m_dir.File("junk-carrier.bin"), 0, 0},   {m_dir.File("junk.bin"), 4, 4},
        {TestDataPath("image.png"), 0, 3},        {m_dir.File("missing.png"), 4, 4},
        {m_dir.File("damaged-header.png"), 0, 6}, {m_dir.File("damaged-header.bin"), 4, 6},
    };
    const std::string strWords = m_dir.File("words.txt");
    WriteFileBytes(strWords, "x\n");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.strFile);
        EXPECT_EQ(RunCapture({"info", c.strFile}).nExit, c.nInfo);
        const std::vector<std::vector<std::string>> runs = {{"test", c.strFile},
                                                            {"extract", c.strFile, "-o", Out()},
                                                            {"recover", c.strFile, "--wordlist", strWords, "-q"}};
        for (const auto& args : runs) {
            SCliResult result = RunCapture(args);
            EXPECT_EQ(result.nExit, c.nRun) << args[0] << ": " << result.strErr;
        }
    }
}

TEST_F(CliRunTest, TwoFilesOnOneOutputNameAreReported) {
    CPayloadWriter writer = Writer().AddFile("a\\x.txt", "first").AddFile("b\\x.txt", "second");
    std::string strImage = Carrier(writer);
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "-q"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("x.txt")), "second");
    EXPECT_EQ(result.strErr, "unquelm-cli: " + Out("x.txt") +
                                 ": written by 2 hidden files (a\\x.txt, b\\x.txt); the last one is kept\n");
    EXPECT_EQ(result.strOut, "");
}

// Names equal but for letter case are one name where the file system takes them for one.
TEST_F(CliRunTest, NamesEqualButForCaseAreReportedWhereTheFileSystemFoldsCase) {
    std::string strImage = Carrier(Writer().AddFile("Readme.txt", "first").AddFile("README.TXT", "second"));
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "-q"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    if (FileSystemNameRules() == ENameRules::Windows) {
        EXPECT_EQ(ReadFileBytes(Out("Readme.txt")), "second");
        EXPECT_EQ(result.strErr, "unquelm-cli: " + Out("Readme.txt") +
                                     ": written by 2 hidden files (Readme.txt, README.TXT); the last one is kept\n");
    } else {
        EXPECT_EQ(ReadFileBytes(Out("Readme.txt")), "first");
        EXPECT_EQ(ReadFileBytes(Out("README.TXT")), "second");
        EXPECT_EQ(result.strErr, "");
    }
}

TEST_F(CliRunTest, APasswordTheCodePageCannotHoldGetsAWarning) {
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    // "日本" in code page 1252 is "??"
    std::string strImage = Carrier(Writer().SetMode(2).SetProtector(pAes.get(), "??").AddFile("a.txt", "alpha"));
    WriteFileBytes(m_dir.File("pw"), "\xE6\x97\xA5\xE6\x9C\xAC\n");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "-q", "--password-file", m_dir.File("pw")});
    unsetenv("LC_ALL");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "unquelm-cli: warning: the password has characters that the ANSI code page of this "
                             "locale (1252) cannot hold; each is passed on as '?'\n");
}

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
