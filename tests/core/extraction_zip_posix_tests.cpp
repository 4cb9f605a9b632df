// SPDX-License-Identifier: MIT
// Compressed extraction where POSIX systems have their own ways: a temporary archive without a name (on
// Windows it keeps its name until it is closed, and is deleted then), symbolic links any user makes, a
// small file system mounted for a test, and the temporary folder and code page read from the environment.
#include "extraction_fixture.h"
#include "run_error.h"
#include "scoped_env.h"
#include "zip_payloads.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/mount.h>

namespace {

using ZipExtractionTest = ExtractionTest;

// A small file system mounted over a folder for one test; mounting needs the right to mount.
class CSmallFileSystem {
public:
    CSmallFileSystem(const std::string& strFolder, const char* szSize) : m_strFolder(strFolder) {
        std::string strOptions = std::string("size=") + szSize;
        m_bMounted = ::mount("tmpfs", strFolder.c_str(), "tmpfs", 0, strOptions.c_str()) == 0;
        m_nError = errno;
    }
    ~CSmallFileSystem() {
        if (m_bMounted)
            ::umount2(m_strFolder.c_str(), MNT_DETACH);
    }
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;
    bool Mounted() const { return m_bMounted; }
    int Error() const { return m_nError; }

private:
    std::string m_strFolder;
    bool m_bMounted = false;
    int m_nError = 0;
};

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
    std::vector<std::pair<std::string, ESkipReason>> recorded;
    for (const CRunFile& file : m_project.m_arrRunFiles)
        recorded.emplace_back(file.strName, file.eSkipped);
    EXPECT_EQ(recorded,
              (std::vector<std::pair<std::string, ESkipReason>>{{"stored-link", ESkipReason::StoredLink},
                                                                {"stored-link/through.txt", ESkipReason::None},
                                                                {"existing/into.txt", ESkipReason::ThroughLink},
                                                                {"plain.txt", ESkipReason::None}}));
}

// What is checked here is the reading of the environment itself.
TEST(RunConfigTest, TheRunReadsTmpdirOrElseTmpTheLocalesCodePageAndTheNamingRulesUnlessTheCallerGivesItsOwn) {
    CQuelmProject project;
    {
        CScopedEnv tmpDir("TMPDIR", "/some/where");
        CScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
        const CRunConfig config = project.RunInputs().config;
        EXPECT_EQ(config.strTempFolder, "/some/where");
        EXPECT_EQ(config.nCodePage, 932);
        EXPECT_EQ(config.eNameRules, FileSystemNameRules());
        EXPECT_TRUE(CQuelmProject::MakeTempName(config.strTempFolder).starts_with("/some/where/"));
    }
    {
        CScopedEnv tmpDir("TMPDIR", nullptr);
        EXPECT_EQ(project.RunInputs().config.strTempFolder, "/tmp");
        CScopedEnv emptyTmpDir("TMPDIR", "");
        EXPECT_EQ(project.RunInputs().config.strTempFolder, "/tmp");
    }
    project.m_runConfig = CRunConfig{"/given", 1251, ENameRules::Windows};
    CScopedEnv tmpDir("TMPDIR", "/some/where");
    EXPECT_EQ(project.RunInputs().config.strTempFolder, "/given");
    EXPECT_EQ(project.RunInputs().config.nCodePage, 1251);
    EXPECT_EQ(project.RunInputs().config.eNameRules, ENameRules::Windows);
}

TEST_F(ZipExtractionTest, AnEntryLargerThanTheFreeSpaceFailsBeforeAnyOfItIsWritten) {
    CSmallFileSystem small(Target(), "256k");
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(small.Error());
    // the zeros take a few kilobytes in the archive and 4 MiB unpacked
    Prepare(ZipPayload(Image(), {{"small.txt", "small", false}, {"zeros.bin", std::string(4 << 20, '\0'), false}}));
    CRecordingRunErrors errors;
    int nResult;
    {
        // a write would fail at 64 KiB with another error: ENOSPC shows the entry was refused before
        CFailingDisk disk(64 * 1024, EIO);
        nResult = m_project.ExtractCompressed(nullptr, &m_window);
    }

    EXPECT_EQ(nResult, 0);

    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].eKind, ERunError::ArchiveWrite);
    EXPECT_EQ(errors.Errors()[0].strPath, Out("zeros.bin"));
    EXPECT_EQ(errors.Errors()[0].nSystemError, ENOSPC);
    EXPECT_EQ(Names(Target()), std::set<std::string>{"small.txt"});
    EXPECT_TRUE(Names(TempFolderPath()).empty());

    // a run that only tests writes nothing, so it needs no room
    m_project.m_runOptions.bTestOnly = true;
    m_project.m_arrRunFiles.clear();
    std::filesystem::remove(Out("small.txt"));
    EXPECT_EQ(m_project.ExtractCompressed(nullptr, &m_window), 1);
    EXPECT_EQ(errors.Errors().size(), 1u);
    ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
    EXPECT_EQ(m_project.m_arrRunFiles[1].nWritten, 4 << 20);
    EXPECT_TRUE(Names(Target()).empty());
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

} // namespace
