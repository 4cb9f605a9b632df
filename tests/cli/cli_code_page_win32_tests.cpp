// SPDX-License-Identifier: MIT
// The real unquelm-cli on Windows under the ANSI code pages 1252 and 932, which a Windows process takes
// from the system (under Wine from LC_ALL when the first program of the session starts; its children
// keep it): stored names and the password typed in UTF-8 are read and converted in that code page. The
// program runs once per code page (tests/cli/CMakeLists.txt), each time with the carrier of its own.
#include "child_process.h"
#include "cli_command.h"

#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct SCodePageCase {
    int nCodePage;
    std::string strStoredName;    // the name's ANSI bytes, with a folder before it
    std::string strWrittenName;   // the last part in UTF-8
    std::string strAnsiPassword;  // what the provider was given
    std::string strTypedPassword; // the same characters in UTF-8, as the user types them
};

const SCodePageCase g_aCodePageCases[] = {
    // "café" and "pässwort"
    {1252, "docs\\caf\xE9.txt", "caf\xC3\xA9.txt", "p\xE4sswort", "p\xC3\xA4sswort"},
    // "表" (0x95 0x5C: its second byte is a backslash) and "日本"
    {932, "docs\\\x95\x5C.txt", "\xE8\xA1\xA8.txt", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
};

TEST(CliCodePageTest, NamesAndThePasswordFollowTheSystemsCodePage) {
    const int nCodePage = static_cast<int>(::GetACP());
    const SCodePageCase* pCase = nullptr;
    for (const SCodePageCase& c : g_aCodePageCases)
        if (c.nCodePage == nCodePage)
            pCase = &c;
    if (pCase == nullptr)
        GTEST_SKIP() << "no carrier here for the code page " << nCodePage;
    const SCodePageCase& c = *pCase;
    CTempDir dir;
    // Wine names the build machine's files in the character set of its locale: where that locale is
    // not installed, no name outside ASCII can be made
    try {
        WriteFileBytes(dir.File("caf\xC3\xA9"), "");
    } catch (const std::exception&) {
        GTEST_SKIP() << "no file name outside ASCII can be made: the locale is not installed";
    }
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    CPayloadWriter::FromImageFile(TestDataPath("image.png"))
        .SetMode(2)
        .SetProtector(pAes.get(), c.strAnsiPassword)
        .AddFile(c.strStoredName, "in code page " + std::to_string(c.nCodePage))
        .WriteTo(dir.File("c.png"));
    WriteFileBytes(dir.File("pw"), c.strTypedPassword + "\n");
    std::filesystem::create_directory(dir.File("out"));
    SChildSetup setup;
    setup.eInput = EChildStream::Null;
    setup.eOutput = EChildStream::File;
    setup.strOutputPath = dir.File("report");

    CChildProcess extract(
        UNQUELM_CLI_PATH,
        {"extract", dir.File("c.png"), "-o", dir.File("out"), "--password-file", dir.File("pw"), "-q", "--json"},
        dir.File("err"), setup);
    ASSERT_TRUE(extract.Started());
    EXPECT_EQ(extract.Wait(), g_nExitSuccess) << extract.Err();
    EXPECT_EQ(extract.Err(), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "out"))
        names.push_back(Utf8Of(entry.path().filename()));
    ASSERT_EQ(names, std::vector<std::string>{c.strWrittenName});
    EXPECT_EQ(ReadFileBytes(dir.File("out/" + c.strWrittenName)), "in code page " + std::to_string(c.nCodePage));
    EXPECT_NE(ReadFileBytes(dir.File("report")).find("\"output\": \"" + dir.File("out/" + c.strWrittenName) + "\""),
              std::string::npos)
        << ReadFileBytes(dir.File("report"));
}

} // namespace
