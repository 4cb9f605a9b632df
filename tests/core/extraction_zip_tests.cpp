// SPDX-License-Identifier: MIT
// Compressed extraction: the private temporary archive, unpacking with folders, entries that would
// leave the target folder, links, the reader's errors, entries that lie about their size or share
// bytes, free space, and names in the ANSI code page.
#include "extraction_fixture.h"
#include "run_error.h"
#include "run_stop.h"
#include "test_paths.h"
#include "zip_payloads.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using ZipExtractionTest = ExtractionTest;

TEST_F(ZipExtractionTest, AStopRequestedWhileEntriesAreUnpackedLeavesOnlyFinishedEntries) {
    const std::string strBig(200000, 'x');
    std::vector<SZipEntry> entries = {{"a.txt", strBig, false}, {"b.txt", strBig, false}, {"c.txt", strBig, false}};
    Prepare(ZipPayload(Image(), entries));
    // a person closes the window as the second entry starts
    m_window.SetOnPump([this] {
        const SWindowEvent last = m_window.Posts().back();
        if (last.nMessage == WM_UNZIP_FILE && last.wParam == 2)
            RequestRunStop();
    });

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);
    ClearRunStop();

    // the first entry may have been finished meanwhile; nothing else is left, not even in part
    std::set<std::string> names = Names(Target());
    EXPECT_TRUE(names.empty() || names == std::set<std::string>{"a.txt"});
    if (names.contains("a.txt")) {
        EXPECT_EQ(ReadFileBytes(Out("a.txt")), strBig);
    }
    // what was put in place is recorded, as a stopped stream run records its finished files
    ASSERT_EQ(m_project.m_arrRunFiles.size(), names.size());
    for (const CRunFile& file : m_project.m_arrRunFiles) {
        EXPECT_EQ(file.strName, "a.txt");
        EXPECT_TRUE(file.bComplete);
    }
    for (const SWindowEvent& post : m_window.Posts())
        EXPECT_FALSE(post.nMessage == WM_UNZIP_FILE && post.wParam == 3) << "no entry is started after the stop";
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

TEST_F(ZipExtractionTest, UnpacksFilesUnderTheirFoldersAndPostsOncePerEntry) {
    std::vector<SZipEntry> entries = {{"top.txt", "top", false},
                                      {"empty/", "", false},
                                      {"docs/", "", false},
                                      {"docs/deep/inner.txt", "inner", false}};
    CPayloadWriter writer = ZipPayload(Image(), entries, 3);
    writer.SetChunkSizes({50});
    Prepare(writer);

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("top.txt")), "top");
    EXPECT_EQ(ReadFileBytes(Out("docs/deep/inner.txt")), "inner");
    // folder entries make no folder; a file inside one does
    EXPECT_EQ(Names(Target()), (std::set<std::string>{"top.txt", "docs"}));
    std::vector<SWindowEvent> expected = {{SWindowEvent::Post, WM_EXTRACT_FILE, 1, 3, {}},
                                          {SWindowEvent::Pump, 0, 0, 0, {}}};
    for (intptr_t i = 1; i <= 4; ++i) {
        expected.push_back({SWindowEvent::Post, WM_UNZIP_FILE, i, 4, {}});
        expected.push_back({SWindowEvent::Pump, 0, 0, 0, {}});
    }
    EXPECT_EQ(m_window.Events(), expected);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

TEST_F(ZipExtractionTest, EntriesThatWouldLeaveTheTargetAreSkipped) {
    std::vector<SZipEntry> entries = {{"../escape.txt", "x", false},     {"/absolute.txt", "x", false},
                                      {"C:/drive.txt", "x", false},      {"c:relative.txt", "x", false},
                                      {"a/../../climb.txt", "x", false}, {"a\\..\\..\\back.txt", "x", false},
                                      {"\\rooted.txt", "x", false},      {"kept/./ok.txt", "ok", false}};
    Prepare(ZipPayload(Image(), entries));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(Names(Target()), std::set<std::string>{"kept"});
    EXPECT_EQ(ReadFileBytes(Out("kept/ok.txt")), "ok");
    EXPECT_EQ(Names(m_dir.Path().string()), (std::set<std::string>{"carrier.gif", "out", "tmp"}));
    EXPECT_FALSE(std::filesystem::exists("/absolute.txt"));
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(m_window.Posts().size(), 1 + entries.size());
    // each skipped entry is on record, for the report, with why
    ASSERT_EQ(m_project.m_arrRunFiles.size(), entries.size());
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_EQ(m_project.m_arrRunFiles[i].strName, entries[i].strName);
        EXPECT_EQ(m_project.m_arrRunFiles[i].eSkipped, ESkipReason::OutsideTarget) << entries[i].strName;
    }
    EXPECT_FALSE(m_project.m_arrRunFiles.back().Skipped());
}

// A link stored in the archive becomes no link on any system; an entry below it makes a real folder.
TEST_F(ZipExtractionTest, AStoredLinkIsNeverMade) {
    std::string strOutside = m_dir.File("outside");
    std::filesystem::create_directory(strOutside);
    std::vector<SZipEntry> entries = {{"stored-link", strOutside, true},
                                      {"stored-link/through.txt", "through", false},
                                      {"plain.txt", "plain", false}};
    Prepare(ZipPayload(Image(), entries));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_TRUE(std::filesystem::is_empty(strOutside));
    EXPECT_TRUE(std::filesystem::is_directory(Out("stored-link")));
    EXPECT_FALSE(std::filesystem::is_symlink(Out("stored-link")));
    EXPECT_EQ(ReadFileBytes(Out("stored-link/through.txt")), "through");
    EXPECT_EQ(ReadFileBytes(Out("plain.txt")), "plain");
    std::vector<std::pair<std::string, ESkipReason>> recorded;
    for (const CRunFile& file : m_project.m_arrRunFiles)
        recorded.emplace_back(file.strName, file.eSkipped);
    EXPECT_EQ(recorded,
              (std::vector<std::pair<std::string, ESkipReason>>{{"stored-link", ESkipReason::StoredLink},
                                                                {"stored-link/through.txt", ESkipReason::None},
                                                                {"plain.txt", ESkipReason::None}}));
}

TEST_F(ZipExtractionTest, AnEntryNamedAsTheCarrierNeverReplacesIt) {
    // beside the carrier, and as a hard link of it in the target under another name
    for (const std::string& strTarget : {m_dir.Path().string(), Target()}) {
        SCOPED_TRACE(strTarget);
        m_messages.Clear();
        const std::string strName = strTarget == Target() ? "hard.gif" : "carrier.gif";
        Prepare(ZipPayload(Image(), {{"first.txt", "1", false}, {strName, "hidden", false}, {"z", "z", false}}));
        if (strTarget == Target())
            std::filesystem::create_hard_link(Source(), Out("hard.gif"));
        m_project.m_strTargetPath = strTarget + "/";
        const std::string strCarrier = ReadFileBytes(Source());
        CRecordingRunErrors errors;

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

        EXPECT_EQ(ReadFileBytes(Source()), strCarrier);
        EXPECT_EQ(ReadFileBytes(strTarget + "/first.txt"), "1");
        EXPECT_FALSE(std::filesystem::exists(strTarget + "/z"));
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors()[0].strPath, strTarget + "/" + strName);
        EXPECT_EQ(errors.Errors()[0].nSystemError, EBUSY);
    }
}

TEST_F(ZipExtractionTest, AnArchiveWithoutFilesSaysSo) {
    const std::string strEmptyArchive = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    for (const std::string& strZip : {MakeZip({{"docs/", "", false}, {"docs/more/", "", false}}), strEmptyArchive}) {
        m_messages.Clear();
        Prepare(ArchivePayload(Image(), strZip));

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"This file don't contain quelmed files!"});
        EXPECT_TRUE(Names(Target()).empty());
    }
}

// Flips a bit of the first entry's stored checksum, in its local header and in the central folder.
std::string WithBadChecksum(std::string strZip) {
    auto nLocal = strZip.find(std::string("PK\x03\x04", 4));
    auto nCentral = strZip.find(std::string("PK\x01\x02", 4));
    strZip[nLocal + 14] = static_cast<char>(strZip[nLocal + 14] ^ 1);
    strZip[nCentral + 16] = static_cast<char>(strZip[nCentral + 16] ^ 1);
    return strZip;
}

TEST_F(ZipExtractionTest, AReaderErrorFailsTheRunWithItsDescriptionAndRemovesTheArchive) {
    struct SCase {
        const char* szWhat;
        std::string strZip;
        const char* szDescription;
    };
    const SCase cases[] = {
        {"checksum", WithBadChecksum(MakeZip({{"crc.txt", std::string(1000, 'c'), false}})), "CRC error"},
        {"not a zip", std::string(200, 'z'), "Not a zip archive"},
        {"empty stream", std::string(), "Not a zip archive"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.szWhat);
        m_messages.Clear();
        CPayloadWriter writer(Image());
        writer.AddFile("crc.txt", "").SetZipStream(row.strZip);
        Prepare(writer);

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages()[0].strText,
                  std::string("     Can't create temporary file for compressing, please insure there is enough space "
                              "in your temp directory\n") +
                      row.szDescription);
        EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
        EXPECT_TRUE(Names(TempFolderPath()).empty());
    }
}

TEST_F(ZipExtractionTest, AMissingTemporaryFolderShowsText102AndUnpacksNothing) {
    Prepare(ZipPayload(Image(), {{"a.txt", "a", false}}));
    m_project.m_runConfig->strTempFolder = m_dir.File("no-such-folder");

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"     Can't create temporary file for compressing, please "
                                                           "insure there is enough space in your temp directory"});
    EXPECT_EQ(m_window.Posts(), (std::vector<SWindowEvent>{{SWindowEvent::Post, WM_EXTRACT_FILE, 1, 1, {}}}));
    EXPECT_TRUE(Names(Target()).empty());
}

TEST_F(ZipExtractionTest, ARefusedChunkStopsTheCopyAndWhatWasCopiedIsUnpacked) {
    CXorProtector protector;
    std::string strZip = MakeZip({{"a.txt", "alpha", false}});
    // a trailing chunk the provider refuses: the archive before it is whole
    CPayloadWriter writer(Image());
    writer.SetProtector(&protector, "k")
        .SetChunkSizes({strZip.size()})
        .AddFile("a.txt", "")
        .SetZipStream(strZip + "!tail");
    Prepare(writer, "k");

    EXPECT_EQ(m_project.ExtractCompressed(&protector, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "alpha");
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

TEST_F(ZipExtractionTest, AFileInTheWayOfAFolderFailsTheRun) {
    WriteFileBytes(Out("docs"), "a file, not a folder");
    Prepare(ZipPayload(Image(), {{"docs/a.txt", "a", false}}));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(m_messages.Texts()[0].ends_with("\n" + Out("docs") + ": Not a directory")) << m_messages.Texts()[0];
    EXPECT_EQ(ReadFileBytes(Out("docs")), "a file, not a folder");
}

TEST(MakeTempNameTest, TheNumberCountsSecondsFromTheStartOfTheMonth) {
    std::tm time{};
    time.tm_mday = 3;
    time.tm_hour = 10;
    time.tm_min = 5;
    time.tm_sec = 7;
    EXPECT_EQ(CQuelmProject::MakeTempName("/var/tmp", &time),
              "/var/tmp/" + std::to_string(3 * 86400 + 10 * 3600 + 5 * 60 + 7));
    EXPECT_EQ(CQuelmProject::MakeTempName("/var/tmp/", &time), "/var/tmp/295507");
    // without a local time the day counts as 0 and the rest as -1 each
    EXPECT_EQ(CQuelmProject::MakeTempName("/t", nullptr), "/t/-3661");
}

} // namespace

namespace {

TEST_F(ZipExtractionTest, AFullDiskWhileCopyingTheArchiveLeavesAClearErrorAndNoTemporaryFile) {
    // bytes that deflate cannot shrink
    std::string strBig(256 * 1024, '\0');
    uint32_t nState = 12345;
    for (auto& c : strBig) {
        nState = nState * 1103515245u + 12345u;
        c = static_cast<char>(nState >> 24);
    }
    CPayloadWriter writer = ZipPayload(Image(), {{"big.bin", strBig, false}});
    writer.SetChunkSizes({4096});
    Prepare(writer);
    int nResult;
    {
        CFailingDisk disk(32 * 1024, ENOSPC);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }
    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(
        m_messages.Texts()[0].starts_with("     Can't create temporary file for compressing, please insure there "
                                          "is enough space in your temp directory\n" +
                                          TempFolderPath() + "/"));
    EXPECT_TRUE(m_messages.Texts()[0].ends_with(".zip: No space left on device")) << m_messages.Texts()[0];
    EXPECT_TRUE(Names(TempFolderPath()).empty());
    EXPECT_TRUE(Names(Target()).empty());
}

TEST_F(ZipExtractionTest, AFullDiskWhileUnpackingNamesTheFileAndRemovesTheArchive) {
    Prepare(ZipPayload(Image(), {{"zeros.bin", std::string(512 * 1024, '\0'), false}}));
    int nResult;
    {
        // the compressed archive fits, its unpacked entry does not
        CFailingDisk disk(64 * 1024, ENOSPC);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"     Can't create temporary file for compressing, please "
                                                           "insure there is enough space in your temp directory\n" +
                                                           Out("zeros.bin") + ": No space left on device"});
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

} // namespace

namespace {

// Little-endian fields of a zip archive, for fixtures that change a real archive made with libzip.
uint32_t Get32(const std::string& str, size_t nAt) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = n << 8 | static_cast<unsigned char>(str[nAt + static_cast<size_t>(i)]);
    return n;
}

void Put16(std::string& str, size_t nAt, uint32_t n) {
    str[nAt] = static_cast<char>(n);
    str[nAt + 1] = static_cast<char>(n >> 8);
}

void Put32(std::string& str, size_t nAt, uint32_t n) {
    Put16(str, nAt, n);
    Put16(str, nAt + 2, n >> 16);
}

// Where the records of an archive without comment lie: its local headers and central directory
// records, in the directory's order.
struct SZipRecords {
    std::vector<size_t> locals;
    std::vector<size_t> centrals;
    size_t nDirectory = 0;
};

SZipRecords FindRecords(const std::string& strZip) {
    SZipRecords records;
    size_t nEnd = strZip.size() - 22;
    records.nDirectory = Get32(strZip, nEnd + 16);
    size_t nAt = records.nDirectory;
    for (unsigned i = 0; i < (Get32(strZip, nEnd + 8) & 0xFFFF); ++i) {
        records.centrals.push_back(nAt);
        records.locals.push_back(Get32(strZip, nAt + 42));
        nAt += 46 + (Get32(strZip, nAt + 28) & 0xFFFF) + (Get32(strZip, nAt + 30) & 0xFFFF) +
               (Get32(strZip, nAt + 32) & 0xFFFF);
    }
    return records;
}

// Sets the uncompressed size entry i declares, in its local header and in the central directory.
std::string WithDeclaredSize(std::string strZip, size_t i, uint32_t nSize) {
    SZipRecords records = FindRecords(strZip);
    Put32(strZip, records.locals[i] + 22, nSize);
    Put32(strZip, records.centrals[i] + 24, nSize);
    return strZip;
}

// Replaces every occurrence of a name (in the local headers and the directory) by bytes of the same
// length, leaving the UTF-8 flag as libzip set it.
std::string WithNameBytes(std::string strZip, const std::string& strFrom, const std::string& strTo) {
    for (size_t nAt = strZip.find(strFrom); nAt != std::string::npos; nAt = strZip.find(strFrom, nAt + 1))
        strZip.replace(nAt, strFrom.size(), strTo);
    return strZip;
}

// Bytes deflate cannot shrink.
std::string Noise(size_t nSize) {
    std::string str(nSize, '\0');
    uint32_t nState = 2463534242u;
    for (auto& c : str) {
        nState ^= nState << 13;
        nState ^= nState >> 17;
        nState ^= nState << 5;
        c = static_cast<char>(nState);
    }
    return str;
}

TEST_F(ZipExtractionTest, AnEntryLargerThanItDeclaresFailsWithNothingOfItLeft) {
    // 1 MiB of one letter deflates to about a kilobyte and declares 4,096 bytes
    std::string strZip = MakeZip(
        {{"first.txt", "first", false}, {"big.txt", std::string(1 << 20, 'a'), false}, {"after.txt", "after", false}});
    Prepare(ArchivePayload(Image(), WithDeclaredSize(strZip, 1, 4096)));
    CRecordingRunErrors errors;
    int nResult;
    {
        // writing a byte past the declared size would fail as a failing disk does, with another error
        CFailingDisk disk(4096, EIO);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }

    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].eKind, ERunError::ArchiveDamaged);
    EXPECT_EQ(errors.Errors()[0].strPath, Out("big.txt"));
    EXPECT_EQ(errors.Errors()[0].strDetail, "larger than its declared size");
    // the entry before it is whole; nothing of it, nor of its unfinished file, is left
    EXPECT_EQ(Names(Target()), std::set<std::string>{"first.txt"});
    EXPECT_EQ(ReadFileBytes(Out("first.txt")), "first");
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

TEST_F(ZipExtractionTest, AnEntryThatIsShortOrFailsItsChecksumLeavesNoFile) {
    std::string strZip = MakeZip({{"data.bin", Noise(100000), false}});
    const std::pair<const char*, std::string> cases[] = {
        {"declares more than it holds", WithDeclaredSize(strZip, 0, 150000)},
        {"declares less by one byte", WithDeclaredSize(strZip, 0, 99999)},
        {"checksum", WithBadChecksum(strZip)},
    };
    for (const auto& [szWhat, strDamaged] : cases) {
        SCOPED_TRACE(szWhat);
        Prepare(ArchivePayload(Image(), strDamaged));
        CRecordingRunErrors errors;

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors()[0].eKind, ERunError::ArchiveDamaged);
        EXPECT_EQ(errors.Errors()[0].strPath, Out("data.bin"));
        EXPECT_TRUE(Names(Target()).empty());
    }
}

TEST_F(ZipExtractionTest, OverlappingEntriesAreRefusedBeforeAnythingIsUnpacked) {
    std::string strZip = MakeZip({{"a.txt", Noise(3000), false}, {"b.txt", "bee", false}, {"c.txt", "sea", false}});
    SZipRecords records = FindRecords(strZip);
    // every directory record names the first local entry: three times its output from one copy
    std::string strShared = strZip;
    for (size_t i : {size_t{1}, size_t{2}})
        strShared.replace(records.centrals[i] + 16, 12, strZip, records.centrals[0] + 16, 12);
    for (size_t i : {size_t{1}, size_t{2}})
        Put32(strShared, records.centrals[i] + 42, 0);
    // the first entry's compressed data runs into the second's header
    std::string strIntoNext = strZip;
    Put32(strIntoNext, records.centrals[0] + 20, Get32(strZip, records.centrals[0] + 20) + 1);
    // the last entry's compressed data runs into the central directory
    std::string strIntoDirectory = strZip;
    Put32(strIntoDirectory, records.centrals[2] + 20,
          static_cast<uint32_t>(records.nDirectory - records.locals[2] - 30 - 5 + 1));
    const std::pair<const char*, std::string> cases[] = {
        {"one local entry for every record", strShared},
        {"into the next entry", strIntoNext},
        {"into the central directory", strIntoDirectory},
    };
    for (const auto& [szWhat, strDamaged] : cases) {
        SCOPED_TRACE(szWhat);
        size_t nPostsBefore = m_window.Posts().size();
        Prepare(ArchivePayload(Image(), strDamaged));
        CRecordingRunErrors errors;

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);

        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors()[0].eKind, ERunError::ArchiveDamaged);
        EXPECT_EQ(errors.Errors()[0].strDetail, "overlapping entries");
        EXPECT_TRUE(Names(Target()).empty());
        EXPECT_TRUE(Names(TempFolderPath()).empty());
        // no entry was started
        EXPECT_EQ(m_window.Posts().size(), nPostsBefore + 1);
    }
}

TEST_F(ZipExtractionTest, EntriesSideBySideInAStoredArchiveAreNotTakenForOverlapping) {
    // entries of every size, stored and deflated, up to the directory's first byte
    std::vector<SZipEntry> entries = {{"empty.txt", "", false}, {"one.txt", "1", false}};
    for (int i = 0; i < 20; ++i)
        entries.push_back({"noise" + std::to_string(i) + ".bin", Noise(static_cast<size_t>(i) * 977), false});
    Prepare(ZipPayload(Image(), entries));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(Names(Target()).size(), entries.size());
    EXPECT_EQ(ReadFileBytes(Out("noise19.bin")), Noise(19 * 977));
}

TEST_F(ZipExtractionTest, ARunThatOnlyTestsMakesNoFolders) {
    Prepare(ZipPayload(Image(), {{"docs/", "", false}, {"docs/deep/inner.txt", "inner", false}}));
    m_project.m_runOptions.bTestOnly = true;
    m_project.m_runOptions.bHashOutputs = true;

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_TRUE(Names(Target()).empty());
    ASSERT_EQ(m_project.m_arrRunFiles.size(), 1u);
    EXPECT_EQ(m_project.m_arrRunFiles[0].strName, "docs/deep/inner.txt");
    EXPECT_TRUE(m_project.m_arrRunFiles[0].bComplete);
    EXPECT_TRUE(m_project.m_arrRunFiles[0].strOutput.empty());
    // SHA-256 of "inner"
    EXPECT_EQ(m_project.m_arrRunFiles[0].strSha256.substr(0, 8), "33bf6fbd");
}

TEST_F(ZipExtractionTest, NamesWithoutTheUtf8FlagAreReadInTheAnsiCodePage) {
    struct SCase {
        int nCodePage;
        std::string strZip;
        std::string strWritten;
    };
    // "e" stands in for the byte libzip would not take as a name, patched in afterwards
    std::string strLatin = WithNameBytes(MakeZip({{"cafe.txt", "latin", false}}), "cafe.txt", "caf\xE9.txt");
    std::string strFlagged = MakeZip({{"caf\xC3\xA9.txt", "flagged", false}});
    // a double-byte character whose second byte is a backslash stays one character
    std::string strKanji = WithNameBytes(MakeZip({{"dir/XY.txt", "kanji", false}}), "XY", "\x95\x5C");
    // the UTF-8 flag is bit 11 of the general purpose flags: clear in the patched archives, set here
    ASSERT_EQ(Get32(strLatin, 6) & 0x800, 0u);
    ASSERT_EQ(Get32(strFlagged, 6) & 0x800, 0x800u);
    const SCase cases[] = {
        {1252, strLatin, "caf\xC3\xA9.txt"},
        {1252, strFlagged, "caf\xC3\xA9.txt"},
        {932, strKanji, "dir/\xE8\xA1\xA8.txt"},
        {932, strFlagged, "caf\xC3\xA9.txt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.strWritten + " in code page " + std::to_string(row.nCodePage));
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        m_project.m_arrRunFiles.clear();
        m_project.m_runConfig->nCodePage = row.nCodePage;
        Prepare(ArchivePayload(Image(), row.strZip));

        EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

        EXPECT_TRUE(std::filesystem::is_regular_file(PathOf(Out(row.strWritten))));
        ASSERT_EQ(m_project.m_arrRunFiles.size(), 1u);
        EXPECT_EQ(m_project.m_arrRunFiles[0].strName, row.strWritten);
    }
}

} // namespace

namespace {

TEST_F(ZipExtractionTest, ManyEntriesUnpackedSideBySideKeepTheOrderOfTheArchive) {
    // entries of very different sizes finish out of order on several cores; a repeated name still
    // ends as the later entry, and a failure keeps every entry before it
    std::vector<SZipEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({"f" + std::to_string(i) + ".bin", Noise(i % 3 == 0 ? 300000 : 10 + i), false});
    entries.push_back({"same.txt", Noise(400000), false});
    entries.push_back({"./same.txt", "the later one", false});
    Prepare(ArchivePayload(Image(), MakeZip(entries)));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("same.txt")), "the later one");
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadFileBytes(Out("f" + std::to_string(i) + ".bin")), entries[static_cast<size_t>(i)].strData);
    ASSERT_EQ(m_project.m_arrRunFiles.size(), entries.size());
    EXPECT_EQ(m_project.m_arrRunFiles[7].strName, "f7.bin");

    // the same archive with a bad checksum in entry 30: entries 0 to 29 are written, none after it
    std::filesystem::remove_all(Target());
    std::filesystem::create_directory(Target());
    entries[30].strData = std::string(1000, 'c');
    std::string strZip = MakeZip(entries);
    std::string strBad = WithDeclaredSize(strZip, 30, 999);
    Prepare(ArchivePayload(Image(), strBad));
    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(std::filesystem::exists(Out("f" + std::to_string(i) + ".bin"))) << i;
    for (int i = 30; i < 40; ++i)
        EXPECT_FALSE(std::filesystem::exists(Out("f" + std::to_string(i) + ".bin"))) << i;
}

} // namespace
