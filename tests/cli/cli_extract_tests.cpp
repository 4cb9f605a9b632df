// SPDX-License-Identifier: MIT
// unquelm-cli extract and clean: options, where the password comes from, progress output, exit codes,
// and whole runs on carrier images.
#include "clean_command.h"
#include "cli_capture.h"
#include "cli_command.h"
#include "extract_command.h"
#include "progress_window.h"
#include "test_command.h"

#include "child_process.h"
#include "fake_data_protection.h"
#include "non_regular_file.h"
#include "payload_writer.h"
#include "protector.h"
#include "recording_message_box.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Runs a command object that reads standard input from strIn, never on a terminal.
SCliResult RunCommand(CRunCommand& command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // Neither flag is set here; the failure table below passes true as the second flag, which its
    // own comment ties to a terminal that could be asked.
    command.SetTerminal(false, false);
    int nExit = command.Run(args, out, err);
    return {nExit, out.str(), err.str()};
}

// Each test gets its own temporary folder, with an empty "out" folder made in SetUp.
class CliExtractTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(m_dir.File("out")); }

    // Always writes c.png, so a second call in the same test replaces the first carrier.
    std::string Carrier(const CPayloadWriter& writer) {
        writer.WriteTo(m_dir.File("c.png"));
        return m_dir.File("c.png");
    }
    static CPayloadWriter Writer() { return CPayloadWriter::FromImageFile(TestDataPath("image.png")); }
    // Out("") gives the folder with a trailing slash, e.g. ".../out/", which the commands take as
    // the output folder.
    std::string Out(const std::string& strName) const { return m_dir.File("out") + "/" + strName; }

    CTempDir m_dir;
};

TEST_F(CliExtractTest, ExtractsAClearPayloadWithProgressLines) {
    // The stored folder "dir\" is not kept: b.txt is expected directly in out, unlike the zip form
    // below, where "z/one.txt" keeps its folder.
    std::string strImage = Carrier(Writer().AddFile("a.txt", "alpha").AddFile("dir\\b.txt", "beta"));
    // a trailing separator is taken as the same folder
    SCliResult result = RunCapture({"extract", strImage, "--output", m_dir.File("out") + "/"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
    EXPECT_EQ(ReadFileBytes(Out("b.txt")), "beta");
    // The captured stream is no terminal, so progress goes to stderr as plain lines, one per file;
    // the success line goes to stdout.
    EXPECT_EQ(result.strErr, "UnQuelming Starting\nUnQuelming 1 file of 2 files\nUnQuelming 2 file of 2 files\n");
    EXPECT_EQ(result.strOut, "File Unquelm/Cleaned Successfully!\n");
}

// A path that starts with a separator is an argument, never an option, on every system.
TEST(CliPathArgumentsTest, PathsThatStartWithASeparatorAreArgumentsNotOptions) {
    // made in the current folder, so that its path without the drive names it on Windows, and under
    // Wine too, which takes a path that starts with '/' as a Unix path
    CTempDir dir(std::filesystem::current_path());
    // Drops a drive prefix, so "C:/tmp/c.png" becomes "/tmp/c.png"; a path without a colon at
    // index 1 comes back unchanged.
    const auto Rooted = [](const std::string& strPath) {
        return strPath.size() > 1 && strPath[1] == ':' ? strPath.substr(2) : strPath;
    };
    CPayloadWriter::FromImageFile(TestDataPath("image.png")).AddFile("a.txt", "alpha").WriteTo(dir.File("c.png"));
    std::filesystem::create_directory(dir.File("out"));
    const std::string strImage = Rooted(dir.File("c.png"));
    const std::string strOut = Rooted(dir.File("out"));
    // Every call below rests on the image path starting with '/', the case under test.
    ASSERT_EQ(strImage.front(), '/');
    // The image comes after -o, before --output, and after "--" with the --output=VALUE form; each
    // time it must be read as the image, not as an option.
    const std::vector<std::string> calls[] = {
        {"extract", strImage, "-o", strOut},
        {"extract", "--output", strOut, strImage},
        {"extract", "--output=" + strOut, "--", strImage},
    };
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Removed before each call, so each run has to write a.txt again.
        std::filesystem::remove(dir.Path() / "out" / "a.txt");
        SCliResult result = RunCapture(args);
        EXPECT_EQ(result.nExit, 0) << result.strErr;
        EXPECT_EQ(ReadFileBytes(dir.File("out/a.txt")), "alpha");
    }
    SCliResult info = RunCapture({"info", strImage});
    EXPECT_EQ(info.nExit, 0) << info.strErr;
    // info prints the image path exactly as it was given, without a drive.
    EXPECT_NE(info.strOut.find("File   : " + strImage + "\n"), std::string::npos) << info.strOut;
}

TEST_F(CliExtractTest, ExtractsAZipPayload) {
    std::string strImage = Carrier(Writer().AddFile("z/one.txt", "1").AddFile("two.txt", "2").SetZipStream());
    SCliResult result = RunCapture({"extract", "-o", m_dir.File("out"), strImage});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("z/one.txt")), "1");
    EXPECT_EQ(ReadFileBytes(Out("two.txt")), "2");
    // In the zip form the UnQuelming lines are followed by one UnCompressing line for each
    // unpacked file.
    EXPECT_EQ(result.strErr, "UnQuelming Starting\nUnQuelming 1 file of 2 files\nUnCompressing 1 file of 2 "
                             "files\nUnCompressing 2 file of 2 files\n");
}

TEST_F(CliExtractTest, CleansTheImageInPlace) {
    CPayloadWriter writer = Writer().AddFile("a.txt", "alpha");
    std::string strImage = Carrier(writer);
    SCliResult result = RunCapture({"clean", strImage});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // Cleaning leaves exactly the image the writer started from and prints nothing on stderr.
    EXPECT_EQ(ReadFileBytes(strImage), writer.Image());
    EXPECT_EQ(result.strErr, "");

    // nothing is left to clean
    result = RunCapture({"clean", strImage});
    // A second clean finds no payload: exit 3, with one line naming the image.
    EXPECT_EQ(result.nExit, 3);
    EXPECT_EQ(result.strErr, "unquelm-cli: " + strImage + ": no hidden files in this image\n");
}

TEST_F(CliExtractTest, UsageErrorsExitWithTwoAndTouchNothing) {
    std::string strImage = Carrier(Writer().AddFile("a.txt", "alpha"));
    // 64 KiB is 65,536 bytes. long-pw holds 65,537 before its line end and is refused, while
    // max-pw holds exactly 65,536 followed by CRLF and is accepted.
    WriteFileBytes(m_dir.File("long-pw"), std::string(64 * 1024 + 1, 'p') + "\n");
    WriteFileBytes(m_dir.File("max-pw"), std::string(64 * 1024, 'p') + "\r\n");
    struct SCase {
        std::vector<std::string> args;
        std::string strErrStart;
    };
    // Every row must exit 2 with nothing on stdout; only the start of stderr is compared.
    const SCase cases[] = {
        {{"extract", strImage}, "unquelm-cli extract: --output is required"},
        {{"extract", "--output", m_dir.File("out")}, "unquelm-cli extract: IMAGE is required"},
        {{"extract", strImage, "--output"}, "unquelm-cli extract: "},
        {{"extract", strImage, strImage, "-o", "x"}, "unquelm-cli extract: The following argument was not expected"},
        {{"extract", strImage, "-o", m_dir.File("out"), "--password", "secret"}, "unquelm-cli extract: "},
        {{"clean", strImage, "--output", m_dir.File("out")}, "unquelm-cli clean: "},
        {{"test", strImage, "--no-clobber"}, "unquelm-cli test: "},
        {{"extract", strImage, "-o", m_dir.File("out"), "--password-file", "f", "--password-stdin"},
         "unquelm-cli extract: --password-file excludes --password-stdin"},
        {{"clean", strImage, "--password-file", m_dir.File("nofile")},
         "unquelm-cli clean: cannot read the password file " + m_dir.File("nofile") + ": No such file"},
        {{"clean", strImage, "--password-file", m_dir.File("out")},
         "unquelm-cli clean: cannot read the password file " + m_dir.File("out") + ": Is a directory"},
        {{"clean", strImage, "--password-file", m_dir.File("long-pw")},
         "unquelm-cli clean: the password line is longer than 64 KiB"},
    };
    for (const auto& row : cases) {
        // The last argument names the row in the trace.
        SCOPED_TRACE(row.args.back());
        SCliResult result = RunCapture(row.args);
        EXPECT_EQ(result.nExit, 2);
        EXPECT_TRUE(result.strErr.starts_with(row.strErrStart)) << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
    // After all the rows nothing was written, and the carrier still equals a freshly built one
    // with the same file, so no usage error touched it.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
    EXPECT_EQ(ReadFileBytes(strImage), Writer().AddFile("a.txt", "alpha").Build());
    // a line of exactly 64 KiB is taken
    EXPECT_EQ(RunCapture({"clean", strImage, "--password-file", m_dir.File("max-pw")}).nExit, 0);
}

// Every exit code from a real carrier, with the one line on stderr that names the file.
TEST_F(CliExtractTest, EachFailureHasItsExitCodeAndOneLine) {
    // The carriers cover one failure each: an image with no payload, a DES payload for "right"
    // opened with "wrong", a stream cut short, a header that counts two files, a user-profile
    // payload, a sound one for the output check, a payload with no files, and a non-regular file.
    std::unique_ptr<CProtector> pDes(CreateProtector(1));
    std::string strPlain = m_dir.File("plain.png");
    WriteFileBytes(strPlain, ReadFileBytes(TestDataPath("image.png")));
    std::string strWrong = m_dir.File("wrong.png");
    Writer().SetMode(1).SetProtector(pDes.get(), "right").AddFile("a.txt", "alpha").WriteTo(strWrong);
    std::string strCut = m_dir.File("cut.png");
    CPayloadWriter cut = Writer().AddFile("a.txt", std::string(100, 'a'));
    cut.Damage().nTruncate = 40;
    cut.WriteTo(strCut);
    std::string strHeader = m_dir.File("header.png");
    CPayloadWriter header = Writer().AddFile("a.txt", "alpha");
    header.Damage().nFileCount = 2;
    header.WriteTo(strHeader);
    std::string strProfile = m_dir.File("profile.png");
    Writer().SetMode(3).SetVerifier("00").AddFile("a.txt", "alpha").WriteTo(strProfile);
    std::string strGood = m_dir.File("good.png");
    Writer().AddFile("a.txt", "alpha").WriteTo(strGood);
    std::string strEmpty = m_dir.File("empty.png");
    Writer().WriteTo(strEmpty);
    const std::string strSpecial = MakeNonRegularFile(m_dir.File("fifo"));
    ASSERT_FALSE(strSpecial.empty());
    WriteFileBytes(m_dir.File("pw"), "wrong\n");

    struct SCase {
        std::vector<std::string> args;
        int nExit;
        std::string strErr;
    };
    // Exit codes by cause: 3 for no hidden files, 4 for an unreadable image, 5 for a wrong
    // password, 6 for damage, 7 for output that cannot be made, and 8 for a Windows-account
    // payload.
    const SCase cases[] = {
        {{"extract", strPlain, "-o", Out("")}, 3, strPlain + ": no hidden files in this image"},
        {{"test", strEmpty}, 3, strEmpty + ": no hidden files in this image: the payload lists no files"},
        {{"extract", strEmpty, "-o", Out("")},
         3,
         strEmpty + ": no hidden files in this image: the payload lists no files"},
        {{"test", m_dir.File("none.png")}, 4, m_dir.File("none.png") + ": not a readable image: No such file"},
        {{"extract", strSpecial, "-o", Out("")}, 4, strSpecial + ": not a readable image: not a"},
        {{"clean", m_dir.File("out")}, 4, m_dir.File("out") + ": not a readable image: Is a directory"},
        {{"extract", strWrong, "-o", Out(""), "--password-file", m_dir.File("pw")}, 5, strWrong + ": wrong password"},
        {{"test", strCut}, 6, strCut + ": the hidden files are damaged"},
        {{"test", strHeader},
         6,
         strHeader + ": the payload header is damaged: file entry 2 of 2 runs past the header's end"},
        {{"extract", strHeader, "-o", Out("")}, 6, strHeader + ": the payload header is damaged"},
        {{"extract", strGood, "-o", strPlain + "/sub"}, 7, strPlain + "/sub: cannot create: Not a directory"},
        {{"extract", strProfile, "-o", Out("")},
         8,
         strProfile + ": protected for a Windows account; it can only be opened on that account or with its keys"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        std::istringstream in;
        // A fresh set of commands for each row, all reading the same empty input, so no row can be
        // answered from standard input.
        CExtractCommand extract(in);
        CTestCommand test(in);
        CCleanCommand clean(in);
        // The row's first word picks the command, and the rest of its arguments go to Run.
        CRunCommand& command = row.args[0] == "test"    ? static_cast<CRunCommand&>(test)
                               : row.args[0] == "clean" ? static_cast<CRunCommand&>(clean)
                                                        : extract;
        std::ostringstream out, err;
        // a terminal could be asked: a payload that no password opens here still asks nothing
        command.SetTerminal(false, true);
        std::vector<std::string> args(row.args.begin() + 1, row.args.end());
        // -q is added to every row, so the expected error line can be the only line on stderr,
        // which the count below checks.
        args.push_back("-q");
        int nExit = command.Run(args, out, err);
        EXPECT_EQ(nExit, row.nExit);
        std::string strErr = err.str();
        EXPECT_TRUE(strErr.starts_with("unquelm-cli: " + row.strErr)) << strErr;
        // Exactly one line end: the error takes one line and nothing else is printed.
        EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
    }
    // None of the rows, the output check included, left anything in out.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
    // the JSON report carries the same line
    SCliResult json = RunCapture({"test", strEmpty, "--json"});
    // The JSON form puts the same text under "error", with status "failed", on stdout.
    EXPECT_NE(json.strOut.find("\"status\": \"failed\", \"error\": \"" + strEmpty + ": no hidden files in this image"),
              std::string::npos)
        << json.strOut;
}

// The JSON object of the file named strName in a report's "files".
std::string JsonFileObject(const std::string& strJson, const std::string& strName) {
    // Finds the first object that begins with the name and cuts it at the next '}', so it relies
    // on a file object holding no nested braces. For a name that is not in the report it returns
    // an empty string, which none of the ends_with checks below passes.
    size_t nStart = strJson.find("{\"name\": \"" + strName + "\"");
    return nStart == std::string::npos ? std::string() : strJson.substr(nStart, strJson.find('}', nStart) - nStart + 1);
}

// A file whose written length differs from its declared size fails the run by name; its bytes are kept
// only under its damaged name, beside an older file of its real name, which stays as it was. The others
// are written. A test run writes nothing and says the same.
TEST_F(CliExtractTest, AShortFileFailsWithSixAndIsKeptOnlyUnderItsDamagedName) {
    CPayloadWriter writer = Writer();
    // two.txt states 5,000 bytes and holds 3,000
    writer.AddFile("one.txt", "1").AddFile({"two.txt", std::string(3000, '2'), 5000, std::nullopt});
    std::string strImage = Carrier(writer);
    // An older file under the real name, to show that the short file never replaces it.
    WriteFileBytes(Out("two.txt"), "older");

    SCliResult result = RunCapture({"extract", strImage, "-o", Out(""), "--json"});

    EXPECT_EQ(result.nExit, 6) << result.strErr;
    const std::string strDamaged = Out("two.txt.damaged");
    // The error names the kept path and both lengths, 3000 of 5000 bytes.
    EXPECT_EQ(result.strErr, "unquelm-cli: " + strDamaged +
                                 ": damaged files (written length differs from the declared size): two.txt (3000 of "
                                 "5000 bytes), kept as " +
                                 strDamaged + "\n");
    EXPECT_EQ(ReadFileBytes(Out("one.txt")), "1");
    EXPECT_EQ(ReadFileBytes(Out("two.txt")), "older");
    EXPECT_EQ(ReadFileBytes(strDamaged), std::string(3000, '2'));
    std::string strTwo = JsonFileObject(result.strOut, "two.txt");
    // In the report the file's output is the damaged name, and its size is the 3,000 bytes
    // actually written.
    EXPECT_NE(strTwo.find("\"output\": \"" + strDamaged + "\", \"size\": 3000"), std::string::npos) << result.strOut;
    EXPECT_TRUE(strTwo.ends_with("\"skipped\": false, \"damaged\": true}")) << result.strOut;
    EXPECT_TRUE(JsonFileObject(result.strOut, "one.txt").ends_with("\"damaged\": false}")) << result.strOut;

    // Removed so that the test run can be shown to write nothing.
    std::filesystem::remove(strDamaged);
    SCliResult test = RunCapture({"test", strImage, "--json"});
    EXPECT_EQ(test.nExit, 6) << test.strErr;
    EXPECT_TRUE(
        JsonFileObject(test.strOut, "two.txt").ends_with("\"complete\": false, \"skipped\": false, \"damaged\": true}"))
        << test.strOut;
    // The test command exits 6 as well, but it leaves no damaged file.
    EXPECT_FALSE(std::filesystem::exists(strDamaged));
}

// A hidden file named like the carrier, extracted beside it, never replaces it, whatever the payload's
// form.
TEST_F(CliExtractTest, AHiddenFileNamedLikeTheCarrierNeverReplacesIt) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        // The second hidden file has the carrier's own name, c.png.
        CPayloadWriter writer = Writer().AddFile("a.txt", "a").AddFile("c.png", "not the image");
        if (bZip)
            writer.SetZipStream();
        std::string strImage = Carrier(writer);
        std::string strCarrier = ReadFileBytes(strImage);

        // The output folder is the carrier's own folder, so the hidden c.png would land on the
        // carrier itself.
        SCliResult result = RunCapture({"extract", strImage, "-o", m_dir.Path().string(), "-q"});

        // Exit 7, an output failure, and the carrier's bytes stay unchanged.
        EXPECT_EQ(result.nExit, 7);
        EXPECT_TRUE(result.strErr.starts_with("unquelm-cli: " + strImage + ": ")) << result.strErr;
        EXPECT_EQ(ReadFileBytes(strImage), strCarrier);
    }
}

TEST_F(CliExtractTest, AProtectedPayloadNeedsAPasswordSourceWhenThereIsNoTerminal) {
    // A mode-2 payload with no password option and no terminal: nothing can supply a password, so
    // it is a usage error, exit 2, and out stays empty.
    std::string strImage = Carrier(Writer().SetMode(2).SetVerifier("00").AddFile("a.txt", "x"));
    std::istringstream in;
    CExtractCommand command(in);
    SCliResult result = RunCommand(command, {strImage, "-o", m_dir.File("out")});
    EXPECT_EQ(result.nExit, 2);
    EXPECT_TRUE(result.strErr.starts_with("unquelm-cli extract: the hidden files are protected")) << result.strErr;
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
}

TEST_F(CliExtractTest, AModeWithoutProviderIsReleasedWithoutAskingForAPassword) {
    // Modes 5 and 0x90 are both released while the input stream is empty, so no password can have
    // been read.
    for (uint8_t nMode : {uint8_t(5), uint8_t(0x90)}) {
        std::string strImage = Carrier(Writer().SetMode(nMode).SetVerifier("00").AddFile("m.txt", "stored"));
        std::istringstream in;
        CExtractCommand command(in);
        SCliResult result = RunCommand(command, {strImage, "-o", m_dir.File("out")});
        EXPECT_EQ(result.nExit, 0) << int(nMode) << ": " << result.strErr;
        EXPECT_EQ(ReadFileBytes(Out("m.txt")), "stored");
    }
}

// Every protection mode end to end: the password from a file or from standard input, typed in UTF-8
// and handed on in the ANSI code page.
class CliProtectedTest : public CliExtractTest, public testing::WithParamInterface<int> {
protected:
    // ANSI bytes of "pässwörd" (code page 1252); the user types it in UTF-8
    const std::string m_strAnsiPassword = "p\xE4ssw\xF6rd";
    // The same characters as UTF-8 bytes: ä is C3 A4 and ö is C3 B6.
    const std::string m_strUtf8Password = "p\xC3\xA4ssw\xC3\xB6rd";

    // Makes a carrier for the mode under test, protected with the ANSI password. The provider is
    // replaced on every call and kept in the fixture, and the size of the image without its
    // payload is recorded for the clean test.
    std::string ProtectedCarrier(bool bZip) {
        m_pProvider.reset(CreateProtector(GetParam()));
        CPayloadWriter writer = Writer();
        writer.SetMode(static_cast<uint8_t>(GetParam()))
            .SetProtector(m_pProvider.get(), m_strAnsiPassword)
            .SetChunkSizes({3, 1000})
            .AddFile("a.txt", "alpha")
            .AddFile("b.bin", std::string(3000, 'b'));
        if (bZip)
            writer.SetZipStream();
        m_nImageSize = writer.Image().size();
        return Carrier(writer);
    }

    void SetUp() override {
        CliExtractTest::SetUp();
        // Each test runs under a UTF-8 locale, which TearDown removes again.
        SetEnvironmentValue("LC_ALL", "en_US.UTF-8");
    }
    void TearDown() override { SetEnvironmentValue("LC_ALL", nullptr); }

    // A member, so it exists before the first carrier is written and lasts until the fixture ends.
    CFakeDataProtection m_service;
    std::unique_ptr<CProtector> m_pProvider;
    size_t m_nImageSize = 0;
};

TEST_P(CliProtectedTest, ExtractsWithThePasswordFromAFile) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        std::string strImage = ProtectedCarrier(bZip);
        // the first line only, without its line end
        WriteFileBytes(m_dir.File("pw"), m_strUtf8Password + "\r\nsecond line\n");
        SCliResult result =
            RunCapture({"extract", strImage, "--output", m_dir.File("out"), "--password-file", m_dir.File("pw")});
        EXPECT_EQ(result.nExit, 0) << result.strErr;
        EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
        EXPECT_EQ(ReadFileBytes(Out("b.bin")), std::string(3000, 'b'));
    }
}

TEST_P(CliProtectedTest, CleansWithThePasswordFromStandardInput) {
    std::string strImage = ProtectedCarrier(false);
    std::istringstream in(m_strUtf8Password + "\n");
    CCleanCommand command(in);
    CRecordingMessageBox messages;
    SCliResult result = RunCommand(command, {"--password-stdin", strImage});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // After cleaning, the file is exactly as long as the image without its payload.
    EXPECT_EQ(ReadFileBytes(strImage).size(), m_nImageSize);
    // Nothing reached the message box.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(CliProtectedTest, AWrongPasswordFailsAndTouchesNothing) {
    std::string strImage = ProtectedCarrier(false);
    std::string strCarrier = ReadFileBytes(strImage);
    // Four wrong inputs: another word, an empty line, no input at all, and the right password in
    // ANSI bytes instead of UTF-8.
    for (const char* szPassword : {"wrong\n", "\n", "", "p\xE4ssw\xF6rd\n"}) {
        SCOPED_TRACE(szPassword);
        for (const char* szCommand : {"extract", "clean"}) {
            // A fresh stream for each command, so extract and clean each read the password from
            // the start.
            std::istringstream in(szPassword);
            CExtractCommand extract(in);
            CCleanCommand clean(in);
            CRunCommand& command = std::string(szCommand) == "clean" ? static_cast<CRunCommand&>(clean) : extract;
            CRecordingMessageBox messages;
            std::vector<std::string> args = {strImage, "--password-stdin"};
            if (std::string(szCommand) == "extract")
                args.insert(args.end(), {"-o", m_dir.File("out")});
            SCliResult result = RunCommand(command, args);
            EXPECT_EQ(result.nExit, 5);
            // the last password is no UTF-8, which gets a warning first
            EXPECT_TRUE(result.strErr.ends_with("unquelm-cli: " + strImage + ": wrong password\n")) << result.strErr;
            EXPECT_TRUE(messages.Texts().empty());
            EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
            EXPECT_EQ(ReadFileBytes(strImage), strCarrier);
        }
    }
}

// Indexed by the mode, 1 to 4; entry 0 is never reached by the values instantiated below.
std::string ModeName(const testing::TestParamInfo<int>& info) {
    const char* aNames[] = {"", "Des", "Aes", "UserProfile", "MachineProfile"};
    return aNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CliProtectedTest, testing::Values(1, 2, 3, 4), ModeName);

// The installed program itself, with the password piped into its standard input.
TEST_F(CliExtractTest, TheProgramReadsThePasswordFromAPipe) {
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    std::string strImage = Carrier(Writer().SetMode(2).SetProtector(pAes.get(), "secret").AddFile("a.txt", "alpha"));
    SChildSetup setup;
    setup.eInput = EChildStream::Pipe;
    setup.eOutput = EChildStream::Null;
    CChildProcess child(UNQUELM_CLI_PATH, {"extract", strImage, "-o", m_dir.File("out"), "--password-stdin"},
                        m_dir.File("err"), setup);
    ASSERT_TRUE(child.Started());
    // The password reaches the child through the pipe, which is then closed so that the program
    // sees the end of its input.
    EXPECT_TRUE(child.WriteInput("secret\n"));
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 0) << child.Err();
    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
    // not a terminal: plain progress lines
    EXPECT_EQ(ReadFileBytes(m_dir.File("err")), "UnQuelming Starting\nUnQuelming 1 file of 1 files\n");
}

TEST(CliProgressTest, BarPositionsFollowTheExtractPage) {
    // The expected values show the mapping: extracting file 1 of 4 gives 25 and file 4 of 4 gives
    // 100, unpacking file 1 of 2 gives 75, and with a total of 0 extracting stays at 0 while
    // unpacking stays at 50.
    EXPECT_EQ(CProgressWindow::BarPosition(WM_EXTRACT_BEGIN, 0, 0), 0);
    EXPECT_EQ(CProgressWindow::BarPosition(WM_EXTRACT_FILE, 1, 4), 25);
    EXPECT_EQ(CProgressWindow::BarPosition(WM_EXTRACT_FILE, 4, 4), 100);
    EXPECT_EQ(CProgressWindow::BarPosition(WM_UNZIP_FILE, 1, 2), 75);
    EXPECT_EQ(CProgressWindow::BarPosition(WM_EXTRACT_FILE, 1, 0), 0);
    EXPECT_EQ(CProgressWindow::BarPosition(WM_UNZIP_FILE, 1, 0), 50);
}

TEST(CliProgressTest, OnATerminalProgressIsOneRedrawnBarLine) {
    std::ostringstream err;
    {
        CProgressWindow window(err, true);
        window.PostMessage(WM_EXTRACT_FILE, 1, 2);
        // Posting only queues the message; the line appears when PumpMessages runs.
        EXPECT_EQ(err.str(), "") << "shown only when pumped";
        PumpMessages();
        window.PostMessage(WM_EXTRACT_FILE, 2, 2);
        PumpMessages();
    }
    // Each redraw returns to the start of the line with '\r', draws a 30-column bar (15 marks at
    // 50 %) and clears the rest of the line with ESC [K. The closing newline is written when the
    // window goes out of scope.
    EXPECT_EQ(err.str(), "\r[###############               ]  50% UnQuelming 1 file of 2 files\x1b[K"
                         "\r[##############################] 100% UnQuelming 2 file of 2 files\x1b[K\n");
}

TEST(CliProgressTest, OnATerminalTheBarFollowsTheRunsBytesUnderTheFileText) {
    std::ostringstream err;
    {
        CProgressWindow window(err, true);
        // a run of one large file: the bar moves with its bytes, not to 100 % at the file's start
        for (auto [nMessage, wParam, lParam] :
             {std::tuple{WM_EXTRACT_BEGIN, 0, 0}, std::tuple{WM_EXTRACT_BYTES, 0, 10000},
              std::tuple{WM_EXTRACT_FILE, 1, 1}, std::tuple{WM_EXTRACT_BYTES, 5000, 10000},
              std::tuple{WM_EXTRACT_BYTES, 5001, 10000}, // the same percentage
              std::tuple{WM_EXTRACT_BYTES, 10000, 10000}})
            window.PostMessage(nMessage, wParam, lParam);
        PumpMessages();
    }
    // The bytes message at 0 of 10000 right after BEGIN draws no new line, and 5001 of 10000
    // rounds to the same 50 % as 5000, so it is not redrawn either: four lines come from six
    // messages.
    EXPECT_EQ(err.str(), "\r[                              ]   0% UnQuelming Starting\x1b[K"
                         "\r[                              ]   0% UnQuelming 1 file of 1 files\x1b[K"
                         "\r[###############               ]  50% UnQuelming 1 file of 1 files\x1b[K"
                         "\r[##############################] 100% UnQuelming 1 file of 1 files\x1b[K\n");

    // written as plain lines, the texts alone
    std::ostringstream lines;
    {
        // As plain lines only the text is written, so the bytes message adds nothing after the
        // file line.
        CProgressWindow window(lines, false);
        window.PostMessage(WM_EXTRACT_FILE, 1, 1);
        window.PostMessage(WM_EXTRACT_BYTES, 5000, 10000);
        PumpMessages();
    }
    EXPECT_EQ(lines.str(), "UnQuelming 1 file of 1 files\n");
}

} // namespace
