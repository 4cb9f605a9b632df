// SPDX-License-Identifier: MIT
// The real unquelm-cli on Windows under the ANSI code pages 1252 and 932, which a Windows process takes
// from the system when it starts (under Wine from LC_ALL): stored names and the password typed in UTF-8
// are read and converted in the process's code page.
#include "child_process.h"
#include "cli_command.h"

#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

struct SCodePageCase {
    const char* szLocale;
    int nCodePage;
    std::string strStoredName;    // the name's ANSI bytes, with a folder before it
    std::string strWrittenName;   // the last part in UTF-8
    std::string strAnsiPassword;  // what the provider was given
    std::string strTypedPassword; // the same characters in UTF-8, as the user types them
};

class CliCodePageTest : public testing::TestWithParam<SCodePageCase> {
protected:
    CTempDir m_dir;
};

TEST_P(CliCodePageTest, NamesAndThePasswordFollowTheProcesssCodePage) {
    const SCodePageCase& c = GetParam();
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    CPayloadWriter::FromImageFile(TestDataPath("image.png"))
        .SetMode(2)
        .SetProtector(pAes.get(), c.strAnsiPassword)
        .AddFile(c.strStoredName, "in code page " + std::to_string(c.nCodePage))
        .WriteTo(m_dir.File("c.png"));
    WriteFileBytes(m_dir.File("pw"), c.strTypedPassword + "\n");
    std::filesystem::create_directory(m_dir.File("out"));
    SChildSetup setup;
    setup.eInput = EChildStream::Null;
    setup.eOutput = EChildStream::File;
    setup.strOutputPath = m_dir.File("report");
    setup.environment = {{"LC_ALL", c.szLocale}, {"LANG", c.szLocale}};

    CChildProcess extract(
        UNQUELM_CLI_PATH,
        {"extract", m_dir.File("c.png"), "-o", m_dir.File("out"), "--password-file", m_dir.File("pw"), "-q", "--json"},
        m_dir.File("err"), setup);
    ASSERT_TRUE(extract.Started());
    EXPECT_EQ(extract.Wait(), g_nExitSuccess) << extract.Err();
    EXPECT_EQ(ReadFileBytes(m_dir.File("out/" + c.strWrittenName)), "in code page " + std::to_string(c.nCodePage));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(m_dir.File("out"))))
        names.push_back(Utf8Of(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{c.strWrittenName});
    EXPECT_NE(ReadFileBytes(m_dir.File("report")).find("\"output\": \"" + m_dir.File("out/" + c.strWrittenName) + "\""),
              std::string::npos)
        << ReadFileBytes(m_dir.File("report"));
}

std::string LocaleName(const testing::TestParamInfo<SCodePageCase>& info) {
    return "CodePage" + std::to_string(info.param.nCodePage);
}

INSTANTIATE_TEST_SUITE_P(TwoCodePages, CliCodePageTest,
                         testing::Values(
                             // "café" and "pässwort"
                             SCodePageCase{"en_US.UTF-8", 1252, "docs\\caf\xE9.txt", "caf\xC3\xA9.txt", "p\xE4sswort",
                                           "p\xC3\xA4sswort"},
                             // "表" (0x95 0x5C: its second byte is a backslash) and "日本"
                             SCodePageCase{"ja_JP.UTF-8", 932, "docs\\\x95\x5C.txt", "\xE8\xA1\xA8.txt",
                                           "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"}),
                         LocaleName);

} // namespace
