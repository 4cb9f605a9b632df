// SPDX-License-Identifier: MIT
// The document: reset, adoption of the payload, probing an image and the facts text.
#include "quelm_project.h"

#include "payload_writer.h"
#include "recording_message_box.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

class QuelmProjectTest : public testing::Test {
protected:
    std::string Carrier(const CPayloadWriter& writer, const std::string& strName = "carrier.png") {
        std::string strPath = m_dir.File(strName);
        writer.WriteTo(strPath);
        return strPath;
    }

    CTempDir m_dir;
    CQuelmProject m_project;
    CRecordingMessageBox m_messages;
};

TEST_F(QuelmProjectTest, ANewDocumentIsReset) {
    EXPECT_EQ(m_project.m_nOperation, 0);
    EXPECT_EQ(m_project.m_nImageType, -1);
    EXPECT_EQ(m_project.m_nImageLength, 0);
    EXPECT_EQ(m_project.GetInfoText(), "Format : Unknow\nWidth  : 0\nHeight : 0\nQuelmed:No\n");
}

TEST_F(QuelmProjectTest, ResetClearsTheRunButKeepsTheLastPayloadValues) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.SetMode(2).SetCompressedFlag(1).SetVerifier("ABCD").AddFile("a.txt", "aa");
    ASSERT_EQ(m_project.ProbeImage(Carrier(writer)), 1);
    m_project.AdoptPayload();
    m_project.m_nOperation = 1;
    m_project.m_strPassword = "secret";
    m_project.m_strTargetPath = "/somewhere/";
    m_project.m_bClean = 1;

    m_project.Reset();

    EXPECT_EQ(m_project.m_nOperation, 0);
    EXPECT_TRUE(m_project.m_strSourcePath.empty());
    EXPECT_TRUE(m_project.m_strTargetPath.empty());
    EXPECT_TRUE(m_project.m_strPassword.empty());
    EXPECT_TRUE(m_project.m_arrFiles.empty());
    EXPECT_TRUE(m_project.m_arrPayloadFiles.empty());
    EXPECT_EQ(m_project.m_nMode, 0);
    EXPECT_EQ(m_project.m_bCompressed, 0);
    EXPECT_TRUE(m_project.m_strVerifier.empty());
    EXPECT_EQ(m_project.m_nWidth, 0);
    EXPECT_EQ(m_project.m_nHeight, 0);
    EXPECT_EQ(m_project.m_nImageLength, 0);
    EXPECT_EQ(m_project.m_nImageType, -1);
    // kept until the next probe overwrites them
    EXPECT_EQ(m_project.m_bClean, 1);
    EXPECT_EQ(m_project.m_bHasPayload, 1);
    EXPECT_EQ(m_project.m_bPayloadFound, 1);
    EXPECT_EQ(m_project.m_nPayloadMode, 2);
    EXPECT_EQ(m_project.m_bPayloadCompressed, 1);
    EXPECT_EQ(m_project.m_strPayloadVerifier, "ABCD");
    EXPECT_GT(m_project.m_nHeaderLength, 0);
    EXPECT_GT(m_project.m_nPayloadSize, 0);
}

TEST_F(QuelmProjectTest, ProbeReadsTheImageAndItsPayloadWithoutAdoptingIt) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.gif"));
    writer.SetMode(1).SetVerifier("00").AddFile("dir\\a.txt", "aaa").AddFile("b.txt", std::string(1536, 'b'));
    std::string strPath = Carrier(writer, "carrier.gif");
    ASSERT_EQ(m_project.ProbeImage(strPath), 1);
    EXPECT_EQ(m_project.m_strSourcePath, strPath);
    EXPECT_EQ(m_project.m_nImageType, 2);
    EXPECT_EQ(m_project.m_nWidth, 40);
    EXPECT_EQ(m_project.m_nHeight, 30);
    EXPECT_EQ(m_project.m_bPayloadFound, 1);
    EXPECT_EQ(m_project.m_nImageLength, static_cast<int64_t>(writer.Image().size()));
    EXPECT_TRUE(m_project.m_arrFiles.empty());
    EXPECT_EQ(m_project.m_bHasPayload, 0);
    EXPECT_EQ(m_project.GetInfoText(), "Format : Gif\nWidth  : 40\nHeight : 30\nQuelmed:Yes\nCount  : 2\n"
                                       "Compressed: No\nEncrypted: Yes\n");
}

TEST_F(QuelmProjectTest, AdoptingTwiceGivesTheSameListOfNewEntries) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.SetMode(4).SetCompressedFlag(1).SetVerifier("AB").AddFile("a", "1").AddFile("b", "22");
    ASSERT_EQ(m_project.ProbeImage(Carrier(writer)), 1);
    m_project.AdoptPayload();
    m_project.AdoptPayload();
    ASSERT_EQ(m_project.m_arrFiles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m_project.m_arrFiles[i]->m_strName, m_project.m_arrPayloadFiles[i]->m_strName);
        EXPECT_EQ(m_project.m_arrFiles[i]->m_nSize, m_project.m_arrPayloadFiles[i]->m_nSize);
        EXPECT_NE(m_project.m_arrFiles[i].get(), m_project.m_arrPayloadFiles[i].get()) << "the lists share no entry";
    }
    EXPECT_EQ(m_project.m_nMode, 4);
    EXPECT_EQ(m_project.m_bCompressed, 1);
    EXPECT_EQ(m_project.m_strVerifier, "AB");
    EXPECT_EQ(m_project.m_bHasPayload, 1);
}

TEST_F(QuelmProjectTest, AnImageWithoutPayloadEndsTheFactsWithNo) {
    ASSERT_EQ(m_project.ProbeImage(TestDataPath("image.jpg")), 1);
    EXPECT_EQ(m_project.m_bPayloadFound, 0);
    EXPECT_EQ(m_project.GetInfoText(), "Format : JPEG\nWidth  : 40\nHeight : 30\nQuelmed:No\n");
    EXPECT_EQ(m_project.m_nImageLength, static_cast<int64_t>(ReadFileBytes(TestDataPath("image.jpg")).size()));
}

TEST_F(QuelmProjectTest, APayloadWithNoEntriesShowsACountOfZero) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.bmp"));
    ASSERT_EQ(m_project.ProbeImage(Carrier(writer, "c.bmp")), 1);
    EXPECT_EQ(m_project.GetInfoText(),
              "Format : Bitmap\nWidth  : 40\nHeight : 30\nQuelmed:Yes\nCount  : 0\nCompressed: No\nEncrypted: No\n");
}

TEST_F(QuelmProjectTest, AFailedProbeKeepsThePreviousImage) {
    std::string strFirst = TestDataPath("image.tif");
    ASSERT_EQ(m_project.ProbeImage(strFirst), 1);
    std::string strText = m_project.GetInfoText();

    WriteFileBytes(m_dir.File("not-an-image.png"), "this is plain text, not a picture at all\n");
    EXPECT_EQ(m_project.ProbeImage(m_dir.File("not-an-image.png")), 0);
    EXPECT_EQ(m_project.ProbeImage(m_dir.File("missing.png")), 0);
    EXPECT_EQ(m_project.m_strSourcePath, strFirst);
    EXPECT_EQ(m_project.GetInfoText(), strText);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(QuelmProjectTest, AHeaderThatFailsToDecodeIsReportedOnceAndCountsAsNoPayload) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.AddFile("a", "1");
    writer.Damage().nFileCount = 7;
    ASSERT_EQ(m_project.ProbeImage(Carrier(writer)), 1);
    EXPECT_EQ(m_project.m_bPayloadFound, 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Error occured during reading the source image"});
}

TEST(FactsTextTest, EveryImageTypeCodeHasItsFormatLine) {
    const std::pair<int, const char*> rows[] = {
        {1, "Format : Bitmap\n"}, {2, "Format : Gif\n"},     {3, "Format : JPEG\n"},   {4, "Format : PNG\n"},
        {5, "Format : Unknow\n"}, {6, "Format : TIF\n"},     {7, "Format : TGA\n"},    {8, "Format : PCX\n"},
        {0, "Format : Unknow\n"}, {-1, "Format : Unknow\n"}, {9, "Format : Unknow\n"},
    };
    CQuelmProject project;
    for (const auto& [nType, szLine] : rows) {
        project.m_nImageType = nType;
        EXPECT_EQ(project.GetInfoText().substr(0, std::string(szLine).size()), szLine) << nType;
    }
}

TEST(FactsTextTest, CompressedAndEncryptedFollowThePayloadFields) {
    CQuelmProject project;
    project.m_bPayloadFound = 1;
    project.m_bPayloadCompressed = -1;
    project.m_nPayloadMode = -3;
    project.m_nWidth = 1024;
    project.m_nHeight = 768;
    EXPECT_EQ(project.GetInfoText(), "Format : Unknow\nWidth  : 1024\nHeight : 768\nQuelmed:Yes\nCount  : 0\n"
                                     "Compressed: Yes\nEncrypted: Yes\n");
}

} // namespace
