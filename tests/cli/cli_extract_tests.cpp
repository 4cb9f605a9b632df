// unquelm-cli extract and clean: options, where the password comes from, progress output, exit codes,
// and whole runs on carrier images.
#include "clean_command.h"
#include "cli_capture.h"
#include "cli_command.h"
#include "extract_command.h"
#include "progress_window.h"

#include "fake_data_protection.h"
#include "payload_writer.h"
#include "protector.h"
#include "recording_message_box.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace {

// Runs a command object that reads standard input from strIn, never on a terminal.
SCliResult RunCommand(CRunCommand& command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    command.SetTerminal(false, false);
    int nExit = command.Run(args, out, err);
    return {nExit, out.str(), err.str()};
}

class CliExtractTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(m_dir.File("out")); }

    std::string Carrier(const CPayloadWriter& writer) {
        writer.WriteTo(m_dir.File("c.png"));
        return m_dir.File("c.png");
    }
    static CPayloadWriter Writer() { return CPayloadWriter::FromImageFile(TestDataPath("image.png")); }
    std::string Out(const std::string& strName) const { return m_dir.File("out") + "/" + strName; }

    CTempDir m_dir;
};

TEST_F(CliExtractTest, ExtractsAClearPayloadWithProgressLines) {
    std::string strImage = Carrier(Writer().AddFile("a.txt", "alpha").AddFile("dir\\b.txt", "beta"));
    // a trailing separator is taken as the same folder
    SCliResult result = RunCapture({"extract", strImage, "--output", m_dir.File("out") + "/"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
    EXPECT_EQ(ReadFileBytes(Out("b.txt")), "beta");
    EXPECT_EQ(result.strErr, "UnQuelming Starting\nUnQuelming 1 file of 2 files\nUnQuelming 2 file of 2 files\n");
    EXPECT_EQ(result.strOut, "File Unquelm/Cleaned Successfully!\n");
}

TEST_F(CliExtractTest, ExtractsAZipPayload) {
    std::string strImage = Carrier(Writer().AddFile("z/one.txt", "1").AddFile("two.txt", "2").SetZipStream());
    SCliResult result = RunCapture({"extract", "-o", m_dir.File("out"), strImage});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(Out("z/one.txt")), "1");
    EXPECT_EQ(ReadFileBytes(Out("two.txt")), "2");
    EXPECT_EQ(result.strErr, "UnQuelming Starting\nUnQuelming 1 file of 2 files\nUnCompressing 1 file of 2 "
                             "files\nUnCompressing 2 file of 2 files\n");
}

TEST_F(CliExtractTest, CleansTheImageInPlace) {
    CPayloadWriter writer = Writer().AddFile("a.txt", "alpha");
    std::string strImage = Carrier(writer);
    SCliResult result = RunCapture({"clean", strImage});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(strImage), writer.Image());
    EXPECT_EQ(result.strErr, "");

    // nothing is left to clean
    result = RunCapture({"clean", strImage});
    EXPECT_EQ(result.nExit, 1);
    EXPECT_EQ(result.strErr, "This file don't contain quelmed files!\n");
}

TEST_F(CliExtractTest, UsageAndInputErrors) {
    std::string strImage = Carrier(Writer().AddFile("a.txt", "alpha"));
    struct SCase {
        std::vector<std::string> args;
        int nExit;
        std::string strErrStart;
    };
    const SCase cases[] = {
        {{"extract", strImage}, 2, "unquelm-cli extract: no --output folder given"},
        {{"extract", "--output", m_dir.File("out")}, 2, "unquelm-cli extract: no IMAGE given"},
        {{"extract", strImage, "--output"}, 2, "unquelm-cli extract: --output needs a folder"},
        {{"extract", strImage, "-o", "x", "-o", "y"}, 2, "unquelm-cli extract: -o may be given once"},
        {{"extract", strImage, strImage, "-o", "x"}, 2, "unquelm-cli extract: only one IMAGE may be given"},
        {{"extract", strImage, "-o", m_dir.File("out"), "--password", "secret"},
         2,
         "unquelm-cli extract: unknown option --password"},
        {{"clean", strImage, "--output", m_dir.File("out")}, 2, "unquelm-cli clean: unknown option --output"},
        {{"extract", strImage, "-o", m_dir.File("out"), "--password-file", "f", "--password-stdin"},
         2,
         "unquelm-cli extract: give the password with --password-file or with --password-stdin, not both"},
        {{"extract", strImage, "-o", m_dir.File("missing")}, 1, "The target directory isn't exist\n"},
        {{"extract", strImage, "-o", strImage}, 1, "The target directory isn't exist\n"},
        {{"extract", m_dir.File("none.png"), "-o", m_dir.File("out")}, 1, "unquelm-cli extract: "},
        {{"clean", strImage, "--password-file", m_dir.File("nofile")},
         1,
         "unquelm-cli clean: cannot read the password file "},
        {{"clean", strImage, "--password-file", m_dir.File("out")},
         1,
         "unquelm-cli clean: cannot read the password file " + m_dir.File("out") + ": Is a directory"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.args.back());
        SCliResult result = RunCapture(row.args);
        EXPECT_EQ(result.nExit, row.nExit);
        EXPECT_TRUE(result.strErr.starts_with(row.strErrStart)) << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
    EXPECT_EQ(ReadFileBytes(strImage), Writer().AddFile("a.txt", "alpha").Build());
}

TEST_F(CliExtractTest, AProtectedPayloadNeedsAPasswordSourceWhenThereIsNoTerminal) {
    std::string strImage = Carrier(Writer().SetMode(2).SetVerifier("00").AddFile("a.txt", "x"));
    std::istringstream in;
    CExtractCommand command(in);
    SCliResult result = RunCommand(command, {strImage, "-o", m_dir.File("out")});
    EXPECT_EQ(result.nExit, 2);
    EXPECT_TRUE(result.strErr.starts_with("unquelm-cli extract: the hidden files are protected")) << result.strErr;
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
}

TEST_F(CliExtractTest, AModeWithoutProviderIsReleasedWithoutAskingForAPassword) {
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
    const std::string m_strUtf8Password = "p\xC3\xA4ssw\xC3\xB6rd";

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
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    void TearDown() override { unsetenv("LC_ALL"); }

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
    EXPECT_EQ(ReadFileBytes(strImage).size(), m_nImageSize);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(CliProtectedTest, AWrongPasswordFailsAndTouchesNothing) {
    std::string strImage = ProtectedCarrier(false);
    std::string strCarrier = ReadFileBytes(strImage);
    for (const char* szPassword : {"wrong\n", "\n", "", "p\xE4ssw\xF6rd\n"}) {
        SCOPED_TRACE(szPassword);
        for (const char* szCommand : {"extract", "clean"}) {
            std::istringstream in(szPassword);
            CExtractCommand extract(in);
            CCleanCommand clean(in);
            CRunCommand& command = std::string(szCommand) == "clean" ? static_cast<CRunCommand&>(clean) : extract;
            CRecordingMessageBox messages;
            std::vector<std::string> args = {strImage, "--password-stdin"};
            if (std::string(szCommand) == "extract")
                args.insert(args.end(), {"-o", m_dir.File("out")});
            SCliResult result = RunCommand(command, args);
            EXPECT_EQ(result.nExit, 1);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Incorrect password, further action is stopped!"});
            EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
            EXPECT_EQ(ReadFileBytes(strImage), strCarrier);
        }
    }
}

std::string ModeName(const testing::TestParamInfo<int>& info) {
    const char* aNames[] = {"", "Des", "Aes", "UserProfile", "MachineProfile"};
    return aNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CliProtectedTest, testing::Values(1, 2, 3, 4), ModeName);

// The installed program itself, with the password piped into its standard input.
TEST_F(CliExtractTest, TheProgramReadsThePasswordFromAPipe) {
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    std::string strImage = Carrier(Writer().SetMode(2).SetProtector(pAes.get(), "secret").AddFile("a.txt", "alpha"));
    std::string strCommand = std::string("'") + UNQUELM_CLI_PATH + "' extract '" + strImage + "' -o '" +
                             m_dir.File("out") + "' --password-stdin 2>'" + m_dir.File("err") + "' >/dev/null";
    FILE* pPipe = ::popen(strCommand.c_str(), "w");
    ASSERT_NE(pPipe, nullptr);
    std::fputs("secret\n", pPipe);
    int nStatus = ::pclose(pPipe);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << ReadFileBytes(m_dir.File("err"));
    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
    // not a terminal: plain progress lines
    EXPECT_EQ(ReadFileBytes(m_dir.File("err")), "UnQuelming Starting\nUnQuelming 1 file of 1 files\n");
}

TEST(CliProgressTest, BarPositionsFollowTheExtractPage) {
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
        EXPECT_EQ(err.str(), "") << "shown only when pumped";
        PumpMessages();
        window.PostMessage(WM_EXTRACT_FILE, 2, 2);
        PumpMessages();
    }
    EXPECT_EQ(err.str(), "\r[###############               ]  50% UnQuelming 1 file of 2 files\x1b[K"
                         "\r[##############################] 100% UnQuelming 2 file of 2 files\x1b[K\n");
}

} // namespace
