// SPDX-License-Identifier: MIT
// unquelm-cli test and the extract options: hashes without writing, keeping existing files, kept
// stored folders with hostile names, outputs written twice, the manifest. The program ended by a
// signal in the middle of a zip extraction or test is in cli_run_posix_tests.cpp.
#include "cli_capture.h"
#include "cli_command.h"
#include "cli_run_fixture.h"
#include "file_name_rules.h"
#include "json_writer.h"

#include "payload_writer.h"
#include "protector.h"
#include "scoped_env.h"
#include "system_sha256.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The SHA-256 of bytes, by the system's own means.
std::string Sha256Of(const std::string& strBytes, const CTempDir& dir) {
    WriteFileBytes(dir.File("hash-input"), strBytes);
    return SystemSha256OfFile(dir.File("hash-input"));
}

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
        CScopedEnv temp(TempFolderVariable(), strTemp.c_str());
        SCliResult result = RunCapture({"test", strImage, "-q"});
        SCliResult json = RunCapture({"test", "--json", strImage});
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
    // a link in the target, where the system lets a user make one
    std::error_code linkError;
    std::filesystem::create_directory_symlink(m_dir.File("outside"), Out("link"), linkError);
    const bool bLink = !linkError;
    CPayloadWriter writer = Writer();
    writer.AddFile("sub\\dir\\ok.txt", "ok")
        .AddFile("sub/./two.txt", "two")
        .AddFile("..\\escape.txt", "e1")
        .AddFile("\\rooted.txt", "e2")
        .AddFile("C:\\drive.txt", "e3")
        .AddFile("sub\\..\\..\\climb.txt", "e4");
    if (bLink)
        writer.AddFile("link\\through.txt", "e5");
    writer.AddFile("last.txt", "last");
    std::string strImage = Carrier(writer);
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "--keep-paths", "-q"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("sub/dir/ok.txt")), "ok");
    EXPECT_EQ(ReadFileBytes(Out("sub/two.txt")), "two");
    EXPECT_EQ(ReadFileBytes(Out("last.txt")), "last");
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("outside")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
        names.push_back(entry.path().lexically_relative(m_dir.Path()).generic_string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {
        "c.png", "out", "out/last.txt", "out/sub", "out/sub/dir", "out/sub/dir/ok.txt", "out/sub/two.txt", "outside"};
    if (bLink)
        expected.insert(expected.begin() + 3, "out/link");
    EXPECT_EQ(names, expected);
    std::vector<std::string> skipped = {"..\\escape.txt", "\\rooted.txt", "C:\\drive.txt", "sub\\..\\..\\climb.txt"};
    if (bLink)
        skipped.push_back("link\\through.txt");
    for (const std::string& strName : skipped)
        EXPECT_NE(result.strErr.find("unquelm-cli: " + strName + ": skipped: its stored path leads"), std::string::npos)
            << strName << "\n"
            << result.strErr;
}

// Hidden files left out for their stored names are named on stderr and in the JSON, in both payload
// forms and by test and extract alike; the run goes on with the other files.
TEST_F(CliRunTest, FilesLeftOutForTheirNamesAreReportedAndTheRunGoesOn) {
    std::filesystem::create_directories(Out());
    std::filesystem::create_directory(m_dir.File("outside"));
    // a link in the target, where the system lets a user make one
    std::error_code linkError;
    std::filesystem::create_directory_symlink(m_dir.File("outside"), Out("linked"), linkError);
    const bool bLink = !linkError;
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
    std::vector<SZipEntry> entries = {{"../up.txt", "x", false},
                                      {"/absolute.txt", "x", false},
                                      {"C:/drive.txt", "x", false},
                                      {"stored-link", m_dir.File("outside"), true},
                                      {"ok.txt", "ok", false}};
    std::vector<std::pair<std::string, std::string>> zipSkipped = {
        {"../up.txt", strOutside},
        {"/absolute.txt", strOutside},
        {"C:/drive.txt", strOutside},
        {"stored-link", "skipped: it is stored as a link, and links are never made"}};
    if (bLink) {
        entries.push_back({"linked/in.txt", "x", false});
        zipSkipped.push_back({"linked/in.txt", "skipped: its stored path leads through a link"});
    }
    zip.SetZipStream(MakeZip(entries));
    const SCase cases[] = {
        {"streams", streams, {{"", strNoName}, {".", strNoName}, {"..", strNoName}, {"dir\\", strNoName}}},
        {"zip", zip, zipSkipped},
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
    CScopedEnv locale("LC_ALL", "en_US.UTF-8");
    SCliResult result = RunCapture({"extract", strImage, "-o", Out(), "-q", "--password-file", m_dir.File("pw")});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "unquelm-cli: warning: the password has characters that the ANSI code page of this "
                             "locale (1252) cannot hold; each is passed on as '?'\n");
}

} // namespace
