// SPDX-License-Identifier: MIT
// What a run leaves in the target folder when files of the same names are there, when it fails part
// way, when another run writes the same names, and when a protected chunk does not decrypt: every
// output is written whole under its name or not at all, and nothing outside the folder is touched.
#include "des_protector.h"
#include "extraction_fixture.h"
#include "output_file.h"
#include "run_error.h"
#include "run_output.h"

#include <thread>

namespace {

using OutputsTest = ExtractionTest;

std::string Pattern(size_t nSize, char cFirst) {
    std::string strData(nSize, '\0');
    for (size_t i = 0; i < nSize; ++i)
        strData[i] = static_cast<char>(cFirst + i % 23);
    return strData;
}

// The names in the target that a run left behind besides its outputs (unfinished temporary files).
std::set<std::string> Leftovers(const std::set<std::string>& names, const std::set<std::string>& expected) {
    std::set<std::string> left;
    for (const auto& strName : names)
        if (!expected.contains(strName))
            left.insert(strName);
    return left;
}

TEST_F(OutputsTest, AHardLinkNamedLikeAnEntryIsReplacedAndTheFileOutsideKeepsItsBytes) {
    std::string strOutside = m_dir.File("outside.txt");
    WriteFileBytes(strOutside, "outside bytes");
    std::filesystem::create_hard_link(strOutside, Out("a.txt"));
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "hidden"));

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(strOutside), "outside bytes");
    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "hidden");
}

TEST_F(OutputsTest, AFailurePartWayKeepsTheOldFileAndLeavesNoHalfFile) {
    WriteFileBytes(Out("big.bin"), "the old file");
    CPayloadWriter writer(Image());
    writer.SetChunkSizes({1000}).AddFile("big.bin", Pattern(5000, 'a'));
    // the third chunk claims more bytes than the payload holds
    writer.Damage().chunkLengths[{0, 2}] = 1 << 30;
    Prepare(writer);

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);

    EXPECT_EQ(ReadFileBytes(Out("big.bin")), "the old file");
    EXPECT_EQ(Names(Target()), std::set<std::string>{"big.bin"});
    ASSERT_EQ(m_messages.Messages().size(), 1u);
}

TEST_F(OutputsTest, AFailingWriteLeavesNoFileUnderTheFinalName) {
    Prepare(CPayloadWriter(Image()).SetChunkSizes({4096}).AddFile("big.bin", Pattern(64 * 1024, 'a')));
    {
        CFailingDisk disk(16 * 1024, ENOSPC);
        EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    }
    EXPECT_TRUE(Names(Target()).empty());
}

TEST_F(OutputsTest, TwoRunsIntoOneFolderEachLeaveWholeFilesOfOneRun) {
    const std::string strFirst = Pattern(3 << 20, 'a');
    const std::string strSecond = Pattern(2 << 20, 'A');
    const std::string strFirstCarrier = m_dir.File("first.gif");
    const std::string strSecondCarrier = m_dir.File("second.gif");
    CPayloadWriter(Image()).SetChunkSizes({64 * 1024}).AddFile("same.bin", strFirst).WriteTo(strFirstCarrier);
    CPayloadWriter(Image()).SetChunkSizes({4 * 1024}).AddFile("same.bin", strSecond).WriteTo(strSecondCarrier);
    auto run = [&](const std::string& strCarrier) {
        CQuelmProject project;
        project.m_strSourcePath = strCarrier;
        project.m_strTargetPath = Target() + "/";
        return project.Execute(nullptr);
    };
    // the runs side by side have no window and pump nothing
    CMessagePumpGuard noPump(nullptr);
    for (int nTrial = 0; nTrial < 8; ++nTrial) {
        int nFirst = 0, nSecond = 0;
        std::thread first([&] { nFirst = run(strFirstCarrier); });
        std::thread second([&] { nSecond = run(strSecondCarrier); });
        first.join();
        second.join();
        EXPECT_EQ(nFirst, 1);
        EXPECT_EQ(nSecond, 1);
        std::string strResult = ReadFileBytes(Out("same.bin"));
        EXPECT_TRUE(strResult == strFirst || strResult == strSecond) << "trial " << nTrial;
        EXPECT_EQ(Names(Target()), std::set<std::string>{"same.bin"});
    }
    EXPECT_TRUE(m_messages.Messages().empty()) << testing::PrintToString(m_messages.Texts());
}

// DES that spoils the key check of every chunk starting with '!', so that chunk does not decrypt.
class CSpoilingDesProtector : public CDesProtector {
public:
    unsigned char* EncryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        unsigned char* pOut = CDesProtector::EncryptBuffer(pData, nLength, strPassword, nOutLength);
        if (pOut != nullptr && nLength > 0 && pData[0] == '!' && nOutLength > 8)
            pOut[8] ^= 0x55;
        return pOut;
    }
};

TEST_F(OutputsTest, AShortDesFileFailsTheRunByNameAndTheOtherFilesAreWritten) {
    CSpoilingDesProtector spoiling;
    std::string strTwo = Pattern(1000, 'a') + "!" + Pattern(999, 'b') + Pattern(1000, 'c');
    CPayloadWriter writer(Image());
    writer.SetMode(1).SetProtector(&spoiling, "secret").SetChunkSizes({1000});
    writer.AddFile("one.txt", Pattern(1500, 'x')).AddFile("two.txt", strTwo).AddFile("three.txt", "3");
    Prepare(writer, "secret");

    // an older file of the real name is left as it was
    WriteFileBytes(Out("two.txt"), "older");
    CRecordingRunErrors errors;
    EXPECT_EQ(m_project.Execute(&m_window), 0);

    EXPECT_EQ(ReadFileBytes(Out("one.txt")), Pattern(1500, 'x'));
    EXPECT_EQ(ReadFileBytes(Out("two.txt")), "older");
    EXPECT_EQ(ReadFileBytes(Out("two.txt.damaged")), Pattern(1000, 'a') + Pattern(1000, 'c'));
    EXPECT_EQ(ReadFileBytes(Out("three.txt")), "3");
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].eKind, ERunError::FilesDamaged);
    EXPECT_EQ(errors.Errors()[0].strPath, Out("two.txt.damaged"));
    EXPECT_EQ(errors.Errors()[0].strDetail, "two.txt (2000 of 3000 bytes), kept as " + Out("two.txt.damaged"));
    EXPECT_TRUE(Leftovers(Names(Target()), {"one.txt", "two.txt", "two.txt.damaged", "three.txt"}).empty());

    // a test run says the same and writes nothing
    std::filesystem::remove(Out("two.txt.damaged"));
    errors.Clear();
    m_project.m_runOptions.bTestOnly = true;
    EXPECT_EQ(m_project.Execute(&m_window), 0);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].strDetail, "two.txt (2000 of 3000 bytes)");
    EXPECT_TRUE(m_project.m_arrRunFiles[1].bDamaged);
    EXPECT_TRUE(m_project.m_arrRunFiles[1].strOutput.empty());
    EXPECT_FALSE(std::filesystem::exists(Out("two.txt.damaged")));
}

// The damaged name follows the rules of any output name: an existing file of it is replaced, or kept
// under no-clobber (the file is still reported damaged), and the carrier is never replaced.
TEST_F(OutputsTest, TheDamagedNameFollowsTheRulesOfAnyOutputName) {
    CPayloadWriter writer(Image());
    writer.AddFile({"short.txt", "abc", 10, std::nullopt});
    Prepare(writer);
    WriteFileBytes(Out("short.txt.damaged"), "from before");
    CRecordingRunErrors errors;

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(ReadFileBytes(Out("short.txt.damaged")), "abc");

    WriteFileBytes(Out("short.txt.damaged"), "from before");
    m_project.m_runOptions.bNoClobber = true;
    errors.Clear();
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(ReadFileBytes(Out("short.txt.damaged")), "from before");
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].strDetail, "short.txt (3 of 10 bytes)");
    EXPECT_EQ(m_project.m_arrRunFiles[0].eSkipped, ESkipReason::Kept);
    EXPECT_EQ(Names(Target()), std::set<std::string>{"short.txt.damaged"});

    // a carrier named as the damaged file, in the target itself
    m_project.m_runOptions.bNoClobber = false;
    std::filesystem::remove(Out("short.txt.damaged"));
    std::filesystem::create_hard_link(Source(), Out("short.txt.damaged"));
    const std::string strCarrier = ReadFileBytes(Source());
    errors.Clear();
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(ReadFileBytes(Source()), strCarrier);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].eKind, ERunError::CannotWrite);
    EXPECT_EQ(errors.Errors()[0].nSystemError, EBUSY);
}

TEST(DamagedNameTest, EndsInDamagedWithinTheLongestFileName) {
    const std::string strLong(g_nMaxNameBytes, 'n');
    // "é" is two bytes in UTF-8: a cut between them would leave no valid name
    const std::string strAccented = std::string(g_nMaxNameBytes - 9, 'n') + "\xC3\xA9" + "tail";
    struct SCase {
        std::string strName;
        std::string strDamaged;
    };
    const SCase cases[] = {
        {"a.txt", "a.txt.damaged"},
        {"", ".damaged"},
        {strLong, std::string(g_nMaxNameBytes - 8, 'n') + ".damaged"},
        {strAccented, std::string(g_nMaxNameBytes - 9, 'n') + ".damaged"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.strName);
        EXPECT_EQ(DamagedName(row.strName), row.strDamaged);
        EXPECT_LE(DamagedName(row.strName).size(), size_t{g_nMaxNameBytes});
    }
}

TEST_F(OutputsTest, NoClobberKeepsAnExistingFileAndSkipsItsEntry) {
    WriteFileBytes(Out("a.txt"), "mine");
    Prepare(CPayloadWriter(Image()).AddFile("a.txt", "hidden").AddFile("b.txt", "more"));
    m_project.m_runOptions.bNoClobber = true;

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

    EXPECT_EQ(ReadFileBytes(Out("a.txt")), "mine");
    EXPECT_EQ(ReadFileBytes(Out("b.txt")), "more");
    ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
    EXPECT_TRUE(m_project.m_arrRunFiles[0].Skipped());
    EXPECT_FALSE(m_project.m_arrRunFiles[1].Skipped());
}

TEST_F(OutputsTest, ATestRunWritesNothingAndHashesEveryFile) {
    Prepare(CPayloadWriter(Image()).SetChunkSizes({3}).AddFile("a.txt", "abc").AddFile("b.txt", ""));
    m_project.m_runOptions.bTestOnly = true;
    m_project.m_runOptions.bHashOutputs = true;

    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 1);

    EXPECT_TRUE(Names(Target()).empty());
    ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
    EXPECT_EQ(m_project.m_arrRunFiles[0].strSha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(m_project.m_arrRunFiles[1].strSha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_TRUE(m_project.m_arrRunFiles[0].bComplete);
    EXPECT_TRUE(m_project.m_arrRunFiles[0].strOutput.empty());
}

} // namespace
