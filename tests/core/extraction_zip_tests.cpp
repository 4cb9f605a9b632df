// Compressed extraction: the private temporary archive, unpacking with folders, entries that would
// leave the target folder, links, and the reader's errors.
#include "extraction_fixture.h"

#include <sys/stat.h>

namespace {

using ZipExtractionTest = ExtractionTest;

// A compressed payload whose entries list the names, holding the archive as its single stream.
CPayloadWriter ZipPayload(const std::string& strImage, const std::vector<SZipEntry>& entries, size_t nListed = 0) {
    CPayloadWriter writer(strImage);
    for (size_t i = 0; i < (nListed ? nListed : entries.size()); ++i)
        writer.AddFile(i < entries.size() ? entries[i].strName : "extra", "");
    writer.SetZipStream(MakeZip(entries));
    return writer;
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
    EXPECT_TRUE(std::filesystem::is_directory(Out("empty")));
    EXPECT_EQ(Names(Target()), (std::set<std::string>{"top.txt", "empty", "docs"}));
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

TEST_F(ZipExtractionTest, TheTemporaryArchiveHasNoNameWhileItIsUnpacked) {
    Prepare(ZipPayload(Image(), {{"a.txt", "a", false}, {"b.txt", "b", false}}));
    int nPumps = 0;
    m_window.SetOnPump([&] {
        // the decrypted archive is open but has no path that another program or a crash could leave
        EXPECT_TRUE(Names(TempFolderPath()).empty());
        ++nPumps;
    });

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(nPumps, 3);
    EXPECT_EQ(ReadFileBytes(Out("b.txt")), "b");
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

TEST_F(ZipExtractionTest, ATakenTemporaryNameIsNeitherFollowedNorRemoved) {
    Prepare(ZipPayload(Image(), {{"a.txt", "a", false}}));
    // a link under the names the run may choose in the next seconds
    std::string strVictim = m_dir.File("victim");
    WriteFileBytes(strVictim, "untouched");
    std::time_t now = std::time(nullptr);
    std::set<std::string> planted;
    for (int i = 0; i < 5; ++i) {
        std::time_t t = now + i;
        std::string strName = CQuelmProject::MakeTempName(TempFolderPath(), std::localtime(&t)) + ".zip";
        std::filesystem::create_symlink(strVictim, strName);
        planted.insert(std::filesystem::path(strName).filename().string());
    }

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "a");
    EXPECT_EQ(ReadFileBytes(strVictim), "untouched");
    EXPECT_EQ(Names(TempFolderPath()), planted);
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
}

TEST_F(ZipExtractionTest, LinksAreNeverMadeNorFollowed) {
    std::string strOutside = m_dir.File("outside");
    std::filesystem::create_directory(strOutside);
    // a link the user already has in the target folder
    std::filesystem::create_symlink(strOutside, Out("existing"));
    std::vector<SZipEntry> entries = {{"stored-link", strOutside, true},
                                      {"stored-link/through.txt", "through", false},
                                      {"existing/into.txt", "into", false},
                                      {"plain.txt", "plain", false}};
    Prepare(ZipPayload(Image(), entries));

    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);

    EXPECT_TRUE(std::filesystem::is_empty(strOutside));
    // the stored link became no link; the entry below it made a real folder
    EXPECT_FALSE(std::filesystem::is_symlink(Out("stored-link")));
    EXPECT_EQ(ReadFileBytes(Out("stored-link/through.txt")), "through");
    EXPECT_EQ(ReadFileBytes(Out("plain.txt")), "plain");
    EXPECT_TRUE(m_messages.Messages().empty());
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
    setenv("TMPDIR", m_dir.File("no-such-folder").c_str(), 1);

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

TEST(MakeTempNameTest, TheTemporaryFolderIsTmpdirOrElseTmp) {
    const char* szOld = std::getenv("TMPDIR");
    std::string strOld = szOld ? szOld : "";
    setenv("TMPDIR", "/some/where", 1);
    EXPECT_TRUE(CQuelmProject::MakeTempName().starts_with("/some/where/"));
    unsetenv("TMPDIR");
    EXPECT_TRUE(CQuelmProject::MakeTempName().starts_with("/tmp/"));
    if (szOld)
        setenv("TMPDIR", strOld.c_str(), 1);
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
        CFileSizeLimit limit(32 * 1024);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }
    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(
        m_messages.Texts()[0].starts_with("     Can't create temporary file for compressing, please insure there "
                                          "is enough space in your temp directory\n" +
                                          TempFolderPath() + "/"));
    EXPECT_TRUE(m_messages.Texts()[0].ends_with(".zip: File too large")) << m_messages.Texts()[0];
    EXPECT_TRUE(Names(TempFolderPath()).empty());
    EXPECT_TRUE(Names(Target()).empty());
}

TEST_F(ZipExtractionTest, AFullDiskWhileUnpackingNamesTheFileAndRemovesTheArchive) {
    Prepare(ZipPayload(Image(), {{"zeros.bin", std::string(512 * 1024, '\0'), false}}));
    int nResult;
    {
        // the compressed archive fits, its unpacked entry does not
        CFileSizeLimit limit(64 * 1024);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"     Can't create temporary file for compressing, please "
                                                           "insure there is enough space in your temp directory\n" +
                                                           Out("zeros.bin") + ": File too large"});
    EXPECT_TRUE(Names(TempFolderPath()).empty());
}

} // namespace
