// SPDX-License-Identifier: MIT
// Stored names under the naming rules of POSIX and of Windows file systems: one table of names, checked
// against the rule alone under both rule sets and through real runs (file streams with and without their
// folders, and a zip payload) under each rule set the platform can hold; names equal but for letter
// case; and short names that reach another file.
#include "code_page.h"
#include "entry_name_rules.h"
#include "entry_path.h"
#include "extraction_fixture.h"
#include "file_name_rules.h"
#include "output_names.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A stored name ('/' separating its folders) and what Windows rules make of it. POSIX rules write every
// one of these as it is named.
struct SNameCase {
    const char* szStored;
    ESkipReason eWindows; // with the folders kept (a zip payload, --keep-paths); None: written as named
    // when only the last part is written, if it differs: the folders are then dropped
    std::optional<ESkipReason> eWindowsLastPart = std::nullopt;

    ESkipReason WindowsLastPart() const { return eWindowsLastPart.value_or(eWindows); }
};

const SNameCase g_aNameCases[] = {
    {"plain.txt", ESkipReason::None},
    {"PROGRA~1.TXT", ESkipReason::None},
    {" leading blank.txt", ESkipReason::None},
    {"caf\xC3\xA9.txt", ESkipReason::None},
    {"del\x7F.txt", ESkipReason::None},
    // alternate data streams
    {"a.txt:hidden", ESkipReason::DataStream},
    {"b.txt::$DATA", ESkipReason::DataStream},
    {"::$DATA", ESkipReason::DataStream},
    // devices, in any case, with any extension
    {"CON", ESkipReason::DeviceName},
    {"nul.txt", ESkipReason::DeviceName},
    {"Com1.tar.gz", ESkipReason::DeviceName},
    {"lpt9", ESkipReason::DeviceName},
    {"AUX .log", ESkipReason::DeviceName},
    {"prn", ESkipReason::DeviceName},
    {"COM\xC2\xB9", ESkipReason::DeviceName},
    {"lpt\xC2\xB3.txt", ESkipReason::DeviceName},
    {"CONIN$", ESkipReason::DeviceName},
    {"conout$.txt", ESkipReason::DeviceName},
    {"nul:stream", ESkipReason::DeviceName},
    // names that only look like devices
    {"COM0", ESkipReason::None},
    {"COM10", ESkipReason::None},
    {"LPT", ESkipReason::None},
    {"CONSOLE", ESkipReason::None},
    {"nul_.txt", ESkipReason::None},
    {"xcon", ESkipReason::None},
    // Windows drops a closing dot or blank, so the file would land on another name
    {"dot.txt.", ESkipReason::DotOrSpaceEnd},
    {"blank.txt ", ESkipReason::DotOrSpaceEnd},
    {"...", ESkipReason::DotOrSpaceEnd},
    // drive-relative (a stored name that starts with a drive letter leads outside under both rule sets)
    {"dir/C:x.txt", ESkipReason::OutsideTarget},
    // characters no Windows name may hold
    {"less<.txt", ESkipReason::ForbiddenCharacter},
    {"more>.txt", ESkipReason::ForbiddenCharacter},
    {"quote\".txt", ESkipReason::ForbiddenCharacter},
    {"pipe|.txt", ESkipReason::ForbiddenCharacter},
    {"ask?.txt", ESkipReason::ForbiddenCharacter},
    {"star*.txt", ESkipReason::ForbiddenCharacter},
    {"tab\t.txt", ESkipReason::ForbiddenCharacter},
    {"one\x01.txt", ESkipReason::ForbiddenCharacter},
    {"unit\x1F.txt", ESkipReason::ForbiddenCharacter},
    // a fault in a folder counts only where the folders are kept
    {"Nul/in-device.txt", ESkipReason::DeviceName, ESkipReason::None},
    {"folder./in-dot.txt", ESkipReason::DotOrSpaceEnd, ESkipReason::None},
    {"folder /in-blank.txt", ESkipReason::DotOrSpaceEnd, ESkipReason::None},
    {"ab:c/in-stream.txt", ESkipReason::DataStream, ESkipReason::None},
    {"sub/C:/in-drive.txt", ESkipReason::OutsideTarget, ESkipReason::None},
    {"ok/Aux.c", ESkipReason::DeviceName},
    {"ok/kept.txt", ESkipReason::None},
};

const char* RulesName(ENameRules eRules) {
    return eRules == ENameRules::Windows ? "Windows rules" : "POSIX rules";
}

TEST(EntryNameRulesTest, TheTableOfNamesUnderBothRuleSets) {
    for (const SNameCase& row : g_aNameCases) {
        SCOPED_TRACE(row.szStored);
        std::vector<std::string> parts;
        ASSERT_TRUE(SplitEntryName(row.szStored, parts));
        EXPECT_EQ(NamePartsFault(parts, ENameRules::Posix), ESkipReason::None);
        EXPECT_EQ(NamePartsFault(parts, ENameRules::Windows), row.eWindows);
        EXPECT_EQ(NamePartFault(parts.back(), ENameRules::Posix), ESkipReason::None);
        EXPECT_EQ(NamePartFault(parts.back(), ENameRules::Windows), row.WindowsLastPart());
    }
    for (const char* szPart : {"C:x.txt", "d:"})
        EXPECT_EQ(NamePartFault(szPart, ENameRules::Windows), ESkipReason::OutsideTarget) << szPart;
    // the splitting's own cases are left to it
    for (const char* szPart : {"", ".", ".."})
        EXPECT_EQ(NamePartFault(szPart, ENameRules::Windows), ESkipReason::None) << szPart;
}

TEST(EntryNameRulesTest, UncNamesAndWindowsDevicePathsLeadOutsideUnderBothRuleSets) {
    // they start with a separator, or with a drive letter, so no rule set need tell them apart
    for (const char* szName : {"\\\\server\\share\\x.txt", "\\\\?\\C:\\x.txt", "\\\\.\\COM1", "//?/C:/x.txt",
                               "\\\\?\\UNC\\server\\share\\x.txt", "C:x.txt", "c:\\x.txt"}) {
        std::vector<std::string> parts;
        EXPECT_FALSE(SplitEntryName(szName, parts)) << szName;
    }
}

TEST(EntryNameRulesTest, WindowsRulesFoldLetterCaseAndPosixRulesDoNot) {
    const std::pair<const char*, const char*> aOneName[] = {
        {"Readme.txt", "README.TXT"},
        {"caf\xC3\xA9", "CAF\xC3\x89"},                                   // é É
        {"\xC3\xBF", "\xC5\xB8"},                                         // ÿ Ÿ
        {"\xC5\x82\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\x93\x44\xC5\xB9"}, // łódź ŁÓDŹ
        {"\xC5\x91", "\xC5\x90"},                                         // ő Ő
        {"\xCF\x89\xCF\x82", "\xCE\xA9\xCE\xA3"},                         // ως ΩΣ
        {"\xD1\x8F\xD1\x91", "\xD0\xAF\xD0\x81"},                         // яё ЯЁ
    };
    for (const auto& [szSmall, szCapital] : aOneName) {
        SCOPED_TRACE(szSmall);
        EXPECT_EQ(FoldedName(szSmall, ENameRules::Windows), FoldedName(szCapital, ENameRules::Windows));
        EXPECT_NE(FoldedName(szSmall, ENameRules::Posix), FoldedName(szCapital, ENameRules::Posix));
    }
    const std::pair<const char*, const char*> aTwoNames[] = {
        {"a.txt", "b.txt"},       {"\xC3\x9F", "SS"}, // ß has no capital of its own
        {"\xC3\xB7", "\xC3\x97"},                     // ÷ and × are no letters
        {"\xE9", "\xC9"},                             // bytes that are no UTF-8 are compared as they are
        {"\xC1\xA1", "A"},                            // an overlong 'a' is no character
        {"\xC4\xB1", "\xC4\xB0"},                     // dotless ı and dotted İ pair with no letter here
    };
    for (const auto& [szOne, szOther] : aTwoNames) {
        SCOPED_TRACE(szOne);
        EXPECT_NE(FoldedName(szOne, ENameRules::Windows), FoldedName(szOther, ENameRules::Windows));
    }
}

TEST(OutputNamesTest, UnderWindowsRulesNamesEqualButForCaseResolveToTheFirstOne) {
    using CParts = std::vector<std::string>;
    COutputNames windows(ENameRules::Windows);
    EXPECT_EQ(windows.Resolve({"Docs", "Readme.txt"}), (CParts{"Docs", "Readme.txt"}));
    EXPECT_EQ(windows.Resolve({"DOCS", "README.TXT"}), (CParts{"Docs", "Readme.txt"}));
    // a folder written once is one folder for every file in it
    EXPECT_EQ(windows.Resolve({"docs", "Other.txt"}), (CParts{"Docs", "Other.txt"}));
    EXPECT_EQ(windows.Resolve({"readme.txt"}), (CParts{"readme.txt"}));
    COutputNames posix(ENameRules::Posix);
    EXPECT_EQ(posix.Resolve({"Docs", "Readme.txt"}), (CParts{"Docs", "Readme.txt"}));
    EXPECT_EQ(posix.Resolve({"DOCS", "README.TXT"}), (CParts{"DOCS", "README.TXT"}));
}

// The archive with the names of its entries that hold control characters made so: libzip writes no such
// name, so the entry is added under a stand-in of the same length ('#' for each control character) whose
// bytes are then replaced in both its headers, and its UTF-8 flag is cleared (the name then reads as
// ANSI, as an archive made by another program may have it).
std::string ZipWithControlNames(std::vector<SZipEntry> entries) {
    std::map<std::string, std::string> names; // stand-in -> name
    for (SZipEntry& entry : entries) {
        std::string strStandIn = entry.strName;
        std::replace_if(
            strStandIn.begin(), strStandIn.end(), [](char c) { return c > 0 && c < 32; }, '#');
        if (strStandIn != entry.strName)
            names[strStandIn] = std::exchange(entry.strName, strStandIn);
    }
    std::string strZip = MakeZip(entries);
    auto read16 = [&strZip](size_t nAt) {
        return static_cast<size_t>(static_cast<unsigned char>(strZip[nAt]) | static_cast<unsigned char>(strZip[nAt + 1])
                                                                                 << 8);
    };
    // local headers: flags at 6, name length at 26, name at 30; central ones: at 8, 28 and 46
    for (const auto& [strSignature, nFlags, nLength, nName] :
         {std::tuple{std::string("PK\x03\x04", 4), 6, 26, 30}, std::tuple{std::string("PK\x01\x02", 4), 8, 28, 46}}) {
        for (size_t nAt = strZip.find(strSignature); nAt != std::string::npos;
             nAt = strZip.find(strSignature, nAt + 4)) {
            auto it = names.find(strZip.substr(nAt + nName, read16(nAt + nLength)));
            if (it == names.end())
                continue;
            strZip.replace(nAt + nName, it->second.size(), it->second);
            strZip[nAt + nFlags + 1] = static_cast<char>(strZip[nAt + nFlags + 1] & ~0x08);
        }
    }
    return strZip;
}

// How a run is given its hidden files.
enum class EForm { Streams, StreamsKeepingPaths, Zip };

const char* FormName(EForm eForm) {
    return eForm == EForm::Streams ? "streams" : eForm == EForm::StreamsKeepingPaths ? "streams, paths kept" : "zip";
}

class ExtractionNamesTest : public ExtractionTest {
protected:
    // The rule sets a run may be given here: Windows rules refuse more, so they are safe anywhere; POSIX
    // rules only where the file system is one.
    static std::vector<ENameRules> RuleSets() {
        std::vector<ENameRules> rules = {ENameRules::Windows};
        if (FileSystemNameRules() == ENameRules::Posix)
            rules.push_back(ENameRules::Posix);
        return rules;
    }

    using CFiles = std::vector<std::pair<std::string, std::string>>;

    // Runs the files (UTF-8 name, bytes) in the given form under eRules, in a fresh target that holds
    // the existing files; 1 when the run succeeded.
    int Run(EForm eForm, ENameRules eRules, const CFiles& files, const CFiles& existing = {}) {
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        for (const auto& [strName, strData] : existing)
            WriteFileBytes(Out(strName), strData);
        m_messages.Clear();
        CPayloadWriter writer(Image());
        std::vector<SZipEntry> entries;
        for (const auto& [strName, strData] : files) {
            // file entries store their names in the ANSI code page, zip entries theirs in UTF-8
            writer.AddFile(Utf8ToAnsi(strName, 1252), eForm == EForm::Zip ? "" : strData);
            entries.push_back({strName, strData, false});
        }
        if (eForm == EForm::Zip)
            writer.SetZipStream(ZipWithControlNames(entries));
        Prepare(writer);
        m_project.m_runConfig->eNameRules = eRules;
        m_project.m_runOptions.bKeepPaths = eForm == EForm::StreamsKeepingPaths;
        return eForm == EForm::Zip ? m_project.ExtractCompressed(nullptr, &m_window)
                                   : m_project.ExtractStreams(nullptr, &m_window);
    }

    // Every file below the target, by its path relative to it.
    std::set<std::string> FilesBelowTarget() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Target()))
            if (entry.is_regular_file())
                files.insert(entry.path().lexically_relative(Target()).generic_string());
        return files;
    }
};

TEST_F(ExtractionNamesTest, EachNameOfTheTableIsWrittenAsNamedOrSkippedWithItsReason) {
    CFiles files;
    for (const SNameCase& row : g_aNameCases)
        files.emplace_back(row.szStored, std::string("bytes of ") + row.szStored);
    for (ENameRules eRules : RuleSets()) {
        for (EForm eForm : {EForm::Streams, EForm::StreamsKeepingPaths, EForm::Zip}) {
            SCOPED_TRACE(std::string(RulesName(eRules)) + ", " + FormName(eForm));

            ASSERT_EQ(Run(eForm, eRules, files), 1) << testing::PrintToString(m_messages.Texts());

            EXPECT_TRUE(m_messages.Messages().empty());
            std::set<std::string> expected;
            ASSERT_EQ(m_project.m_arrRunFiles.size(), std::size(g_aNameCases));
            for (size_t i = 0; i < std::size(g_aNameCases); ++i) {
                const SNameCase& row = g_aNameCases[i];
                const CRunFile& file = m_project.m_arrRunFiles[i];
                SCOPED_TRACE(row.szStored);
                const bool bLastPart = eForm == EForm::Streams;
                ESkipReason eExpected = ESkipReason::None;
                if (eRules == ENameRules::Windows)
                    eExpected = bLastPart ? row.WindowsLastPart() : row.eWindows;
                EXPECT_EQ(file.strName, row.szStored);
                EXPECT_EQ(file.eSkipped, eExpected);
                if (eExpected != ESkipReason::None) {
                    EXPECT_TRUE(file.strOutput.empty());
                    continue;
                }
                std::string strPath = row.szStored;
                if (bLastPart)
                    strPath = strPath.substr(strPath.find_last_of('/') + 1);
                expected.insert(strPath);
                EXPECT_EQ(file.strOutput, Out(strPath));
                EXPECT_EQ(ReadFileBytes(Out(strPath)), std::string("bytes of ") + row.szStored);
            }
            // nothing else was written, under no other name
            EXPECT_EQ(FilesBelowTarget(), expected);
            EXPECT_EQ(Names(m_dir.Path().string()), (std::set<std::string>{"carrier.gif", "out", "tmp"}));
        }
    }
}

TEST_F(ExtractionNamesTest, NamesEqualButForCaseAreOneOutputUnderWindowsRulesAndTwoUnderPosixRules) {
    const CFiles files = {{"Docs/Readme.txt", "first"}, {"DOCS/README.TXT", "second"}, {"docs/other.txt", "other"}};
    for (ENameRules eRules : RuleSets()) {
        for (EForm eForm : {EForm::Streams, EForm::StreamsKeepingPaths, EForm::Zip}) {
            SCOPED_TRACE(std::string(RulesName(eRules)) + ", " + FormName(eForm));

            ASSERT_EQ(Run(eForm, eRules, files), 1);

            const bool bWindows = eRules == ENameRules::Windows;
            const bool bFolders = eForm != EForm::Streams;
            std::set<std::string> expected;
            if (bFolders && bWindows)
                expected = {"Docs/Readme.txt", "Docs/other.txt"};
            else if (bFolders)
                expected = {"Docs/Readme.txt", "DOCS/README.TXT", "docs/other.txt"};
            else if (bWindows)
                expected = {"Readme.txt", "other.txt"};
            else
                expected = {"Readme.txt", "README.TXT", "other.txt"};
            EXPECT_EQ(FilesBelowTarget(), expected);
            ASSERT_EQ(m_project.m_arrRunFiles.size(), 3u);
            const CRunFile& first = m_project.m_arrRunFiles[0];
            const CRunFile& second = m_project.m_arrRunFiles[1];
            EXPECT_FALSE(first.Skipped() || second.Skipped());
            if (bWindows) {
                // both files name one output, as two files of one name do: the later one is kept
                EXPECT_EQ(first.strOutput, second.strOutput);
                EXPECT_EQ(ReadFileBytes(first.strOutput), "second");
            } else {
                EXPECT_NE(first.strOutput, second.strOutput);
                EXPECT_EQ(ReadFileBytes(first.strOutput), "first");
                EXPECT_EQ(ReadFileBytes(second.strOutput), "second");
            }
        }
    }
}

TEST_F(ExtractionNamesTest, AShortNameOfAnotherFileNeverReachesIt) {
    const CFiles existing = {{"Program data.txt", "kept"}};
    WriteFileBytes(Out("Program data.txt"), "kept");
    if (!NameAliasesOtherFile(Target(), "PROGRA~1.TXT"))
        GTEST_SKIP() << "this file system gives files no short names";
    for (EForm eForm : {EForm::Streams, EForm::StreamsKeepingPaths, EForm::Zip}) {
        SCOPED_TRACE(FormName(eForm));
        ASSERT_EQ(Run(eForm, ENameRules::Windows, {{"PROGRA~1.TXT", "hidden"}, {"next.txt", "next"}}, existing), 1);

        EXPECT_EQ(m_project.m_arrRunFiles.at(0).eSkipped, ESkipReason::ShortNameAlias);
        EXPECT_EQ(ReadFileBytes(Out("Program data.txt")), "kept");
        EXPECT_EQ(ReadFileBytes(Out("next.txt")), "next");
    }
}

} // namespace
