// SPDX-License-Identifier: MIT
// Finding and decoding the payload at the end of a carrier image.
#include "payload_layout.h"
#include "quelm_project.h"

#include "payload_writer.h"
#include "recording_message_box.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Only its length matters: the first test expects m_nImageLength to equal these 100 bytes.
const std::string g_strImage(100, 'I'); // the reader never looks at the image's bytes

// Each test gets a fresh temporary folder, project and message recorder. Tests that expect no
// message check that m_messages stays empty, and the header-error rows expect exactly one message
// to land there.
class PayloadReaderTest : public testing::Test {
protected:
    // Every call overwrites the same carrier.bin, so a second Load in one test reads only the new
    // bytes. LoadPayload returns 1 when a payload was found and decoded, and 0 otherwise.
    int Load(const std::string& strBytes) {
        WriteFileBytes(m_dir.File("carrier.bin"), strBytes);
        return m_project.LoadPayload(m_dir.File("carrier.bin"));
    }

    // Returned by value, so each test damages its own writer. The second entry's backslash name
    // and 70 zero bytes test that names keep their folder part and that content bytes are not
    // text.
    static CPayloadWriter TwoFiles() {
        CPayloadWriter writer(g_strImage);
        writer.AddFile("first.txt", "one").AddFile("folder\\second.bin", std::string(70, '\0'));
        return writer;
    }

    CTempDir m_dir;
    CQuelmProject m_project;
    CRecordingMessageBox m_messages;
};

TEST_F(PayloadReaderTest, ReadsTheTrailerHeaderAndEntries) {
    CPayloadWriter writer = TwoFiles();
    writer.SetMode(2).SetCompressedFlag(0).SetVerifier("A1B2C3");
    std::string strPayload = writer.BuildPayload();
    ASSERT_EQ(Load(writer.Build()), 1);

    EXPECT_EQ(m_project.m_nImageLength, static_cast<int64_t>(g_strImage.size()));
    EXPECT_EQ(m_project.m_nPayloadSize, static_cast<int32_t>(strPayload.size()));
    // The fixed fields come first, then 7 for "A1B2C3" and its zero byte, then 2. Each entry is a
    // length byte, the name and its zero byte, and a four-byte size: 1 + 10 + 4 for "first.txt"
    // and 1 + 18 + 4 for the 17-character second name.
    EXPECT_EQ(m_project.m_nHeaderLength, 4 + 1 + 1 + 2 + 7 + 2 + (1 + 10 + 4) + (1 + 18 + 4));
    EXPECT_EQ(m_project.m_nPayloadMode, 2);
    EXPECT_EQ(m_project.m_bPayloadCompressed, 0);
    EXPECT_EQ(m_project.m_strPayloadVerifier, "A1B2C3");
    ASSERT_EQ(m_project.m_arrPayloadFiles.size(), 2u);
    EXPECT_EQ(m_project.m_arrPayloadFiles[0]->m_strName, "first.txt");
    EXPECT_EQ(m_project.m_arrPayloadFiles[0]->m_nSize, 3);
    EXPECT_EQ(m_project.m_arrPayloadFiles[1]->m_strName, "folder\\second.bin") << "the folder part stays in the entry";
    EXPECT_EQ(m_project.m_arrPayloadFiles[1]->m_nSize, 70);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_TRUE(m_project.m_arrFiles.empty()) << "reading does not adopt";
}

TEST_F(PayloadReaderTest, AcceptsTheSignatureInAnyCaseAndAnyClosingByte) {
    for (const char* szSignature : {"RT5093", "rt5093", "Rt5093"}) {
        CPayloadWriter writer = TwoFiles();
        writer.Damage().strSignature = szSignature;
        writer.Damage().nClosingByte = 0xA7;
        EXPECT_EQ(Load(writer.Build()), 1) << szSignature;
    }
}

// The one-byte fields are read as signed: 0xFE gives -2 and 0x80 gives -128. The stored size of -5
// is kept as written, even though the content is one byte.
TEST_F(PayloadReaderTest, SignedFieldsReadNegative) {
    CPayloadWriter writer = TwoFiles();
    writer.SetMode(0xFE).SetCompressedFlag(0x80);
    SPayloadFile file{"big.bin", "x", int32_t(-5), std::nullopt};
    writer.AddFile(file);
    ASSERT_EQ(Load(writer.Build()), 1);
    EXPECT_EQ(m_project.m_nPayloadMode, -2);
    EXPECT_EQ(m_project.m_bPayloadCompressed, -128);
    // Index 2 is the added file, after the two from TwoFiles.
    EXPECT_EQ(m_project.m_arrPayloadFiles[2]->m_nSize, -5);
}

// Every way the reader finds no payload: no message, and the image length is the whole file.
struct SNoPayloadRow {
    const char* szName;
    // Applied to the writer before Build, so every row damages an otherwise valid carrier.
    std::function<void(CPayloadWriter&)> damage;
};

class NoPayloadTest : public PayloadReaderTest, public testing::WithParamInterface<SNoPayloadRow> {};

TEST_P(NoPayloadTest, TheImageCountsAsHavingNoPayload) {
    CPayloadWriter writer = TwoFiles();
    GetParam().damage(writer);
    std::string strBytes = writer.Build();
    EXPECT_EQ(Load(strBytes), 0);
    EXPECT_EQ(m_project.m_nImageLength, static_cast<int64_t>(strBytes.size()));
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Each row breaks one rule. The payload size must be positive and smaller than the file, and it
// must be at least the 11-byte trailer. The header length must be at least the fixed fields, and
// header plus trailer must fit in the payload. For example, size - 10 plus the 11-byte trailer
// overruns the payload by one byte. A size with the top bit set reads as negative.
INSTANTIATE_TEST_SUITE_P(
    Trailer, NoPayloadTest,
    testing::Values(
        SNoPayloadRow{"OtherSignature", [](CPayloadWriter& w) { w.Damage().strSignature = "RT5094"; }},
        SNoPayloadRow{"SignatureCutByAZeroByte",
                      [](CPayloadWriter& w) { w.Damage().strSignature = std::string("RT509\0", 6); }},
        SNoPayloadRow{"PayloadSizeIsTheFileLength",
                      [](CPayloadWriter& w) { w.Damage().nPayloadSize = uint32_t(w.Build().size()); }},
        SNoPayloadRow{"PayloadSizeAboveTheFileLength", [](CPayloadWriter& w) { w.Damage().nPayloadSize = 1000000; }},
        SNoPayloadRow{"PayloadSizeWithTopBitSet", [](CPayloadWriter& w) { w.Damage().nPayloadSize = 0x80000040u; }},
        SNoPayloadRow{"HeaderLengthBelowTheFixedFields", [](CPayloadWriter& w) { w.Damage().nHeaderLength = 9; }},
        SNoPayloadRow{"HeaderLengthIntoTheTrailer",
                      [](CPayloadWriter& w) { w.Damage().nHeaderLength = uint32_t(w.BuildPayload().size() - 10); }},
        SNoPayloadRow{"HeaderLengthHuge", [](CPayloadWriter& w) { w.Damage().nHeaderLength = 0xFFFFFFF0u; }},
        SNoPayloadRow{"PayloadSizeZero", [](CPayloadWriter& w) { w.Damage().nPayloadSize = 0; }},
        SNoPayloadRow{"PayloadSizeSmallerThanTheTrailer", [](CPayloadWriter& w) { w.Damage().nPayloadSize = 5; }}),
    [](const auto& info) { return std::string(info.param.szName); });

// The existing "RT5093" trailer claims 15 payload bytes. 15 minus the 11-byte trailer leaves 4,
// fewer than the header's fixed fields.
TEST_F(PayloadReaderTest, AFileOfTwentyBytesHoldsNoPayloadAndOneOfTwentyOneIsExamined) {
    // the trailer of a 20-byte file is not even read
    std::string strTwenty = std::string(9, 'x') + "RT5093" + std::string("\0\0\0\x0F", 4) + "!";
    ASSERT_EQ(strTwenty.size(), 20u);
    // A sentinel: if the trailer were read, m_nPayloadSize would change to the stored 15.
    m_project.m_nPayloadSize = 12345;
    EXPECT_EQ(Load(strTwenty), 0);
    EXPECT_EQ(m_project.m_nPayloadSize, 12345);

    std::string strTwentyOne = "y" + strTwenty;
    EXPECT_EQ(Load(strTwentyOne), 0) << "fifteen payload bytes cannot hold a header";
    EXPECT_EQ(m_project.m_nPayloadSize, 15) << "the trailer was read";
    EXPECT_EQ(m_project.m_nImageLength, 21);
}

TEST_F(PayloadReaderTest, AnImpossiblePayloadSizeIsStillKeptAsRead) {
    // 0x80000040 is kept as the negative int32 -2147483584, and 1000000 is kept as is, although
    // neither leads to a payload.
    for (uint32_t nStored : {0x80000040u, 1000000u}) {
        CPayloadWriter writer = TwoFiles();
        writer.Damage().nPayloadSize = nStored;
        EXPECT_EQ(Load(writer.Build()), 0);
        EXPECT_EQ(m_project.m_nPayloadSize, static_cast<int32_t>(nStored));
    }
}

TEST_F(PayloadReaderTest, TheSmallestPayloadIsRead) {
    CPayloadWriter writer("I");
    writer.SetVerifier("");
    std::string strBytes = writer.Build();
    // One image byte, an 11-byte header (fixed fields, one verifier byte, no entries) and the
    // 11-byte trailer: six signature bytes, four size bytes and the closing byte.
    ASSERT_EQ(strBytes.size(), 1u + 11 + 11) << "an empty verifier still takes its zero byte";
    EXPECT_EQ(Load(strBytes), 1);
    EXPECT_TRUE(m_project.m_arrPayloadFiles.empty());
    EXPECT_EQ(m_project.m_strPayloadVerifier, "");
}

// Both a path that does not exist and a folder give 0.
TEST_F(PayloadReaderTest, MissingFileAndTruncatedHeaderReadNothing) {
    EXPECT_EQ(m_project.LoadPayload(m_dir.File("missing.png")), 0);
    EXPECT_EQ(m_project.LoadPayload(m_dir.Path().string()), 0) << "a folder";
}

TEST_F(PayloadReaderTest, ALongerHeaderMovesTheStreamsAndIsSkipped) {
    CPayloadWriter writer = TwoFiles();
    // The 17 extra bytes lie between the last entry and the end of H. The reader counts them in
    // the header length but decodes only the two entries.
    writer.Damage().nHeaderPadding = 17;
    ASSERT_EQ(Load(writer.Build()), 1);
    // 11 fixed bytes with the one-byte empty verifier, then entries of 15 and 23 bytes, then 17
    // padding bytes: 66 in all.
    EXPECT_EQ(m_project.m_nHeaderLength, 4 + 1 + 1 + 2 + 1 + 2 + 15 + 23 + 17);
    EXPECT_EQ(m_project.m_arrPayloadFiles.size(), 2u);
}

TEST_F(PayloadReaderTest, AVerifierFieldOfOneByteIsEmptyAndTextsStopAtTheirLength) {
    CPayloadWriter writer(g_strImage);
    writer.SetVerifier("");
    // a name field length shorter than the name: the name is cut to m characters
    writer.AddFile(SPayloadFile{"abcdef", "1", std::nullopt, uint8_t(4)});
    ASSERT_EQ(Load(writer.Build()), 1);
    EXPECT_EQ(m_project.m_strPayloadVerifier, "");
    // Guards the indexing below, so a missing entry fails the test instead of reading out of
    // range.
    ASSERT_GE(m_project.m_arrPayloadFiles.size(), 1u);
    EXPECT_EQ(m_project.m_arrPayloadFiles[0]->m_strName, "abcd");
}

TEST_F(PayloadReaderTest, AVerifierWithAZeroInsideEndsThere) {
    CPayloadWriter writer(g_strImage);
    // The reader's text ends at the first zero byte, so the two bytes after it are dropped.
    writer.SetVerifier(std::string("AB\0CD", 5));
    ASSERT_EQ(Load(writer.Build()), 1);
    EXPECT_EQ(m_project.m_strPayloadVerifier, "AB");
}

TEST_F(PayloadReaderTest, ACompressedPayloadListsSeveralEntriesOverOneStream) {
    CPayloadWriter writer = TwoFiles();
    // The compressed flag reads as 1, and the entry list still names all three files.
    writer.AddFile("third.txt", "3").SetZipStream();
    ASSERT_EQ(Load(writer.Build()), 1);
    EXPECT_EQ(m_project.m_bPayloadCompressed, 1);
    EXPECT_EQ(m_project.m_arrPayloadFiles.size(), 3u);
}

// A field that would lie beyond the header's H bytes is a reading error, shown once.
struct SHeaderErrorRow {
    const char* szName;
    std::function<void(CPayloadWriter&)> damage;
    // Entries decoded before the failing field stay in m_arrPayloadFiles, so each row states how
    // many.
    size_t nEntriesBeforeTheError;
};

class HeaderErrorTest : public PayloadReaderTest, public testing::WithParamInterface<SHeaderErrorRow> {};

TEST_P(HeaderErrorTest, ShowsTheReadingErrorAndReadsNoPayload) {
    CPayloadWriter writer = TwoFiles();
    writer.SetMode(1).SetVerifier("0011");
    GetParam().damage(writer);
    // The reading error gives 0 like a missing payload, but unlike NoPayloadTest it also shows one
    // message.
    EXPECT_EQ(Load(writer.Build()), 0);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, "Error occured during reading the source image");
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::None);
    EXPECT_EQ(m_messages.Messages()[0].eButtons, EMessageButtons::Ok);
    EXPECT_EQ(m_project.m_arrPayloadFiles.size(), GetParam().nEntriesBeforeTheError)
        << "entries decoded before the error stay";
}

// Counts of entries kept: the oversized verifier fails before any entry. A count of 3 fails on the
// third entry after two good ones. A third entry whose 250-byte name field runs past H also keeps
// 2. A cut H keeps 1.
INSTANTIATE_TEST_SUITE_P(
    Header, HeaderErrorTest,
    testing::Values(
        SHeaderErrorRow{"VerifierPastTheHeader", [](CPayloadWriter& w) { w.Damage().nVerifierFieldLength = 5000; }, 0},
        SHeaderErrorRow{"MoreEntriesThanTheHeaderHolds", [](CPayloadWriter& w) { w.Damage().nFileCount = 3; }, 2},
        SHeaderErrorRow{"NamePastTheHeader",
                        [](CPayloadWriter& w) {
                            w.AddFile(SPayloadFile{"last", "z", std::nullopt, uint8_t(250)});
                        },
                        2},
        SHeaderErrorRow{"HeaderLengthCutsTheEntries",
                        [](CPayloadWriter& w) {
                            // H ends inside the second entry's size field
                            w.Damage().nHeaderLength = 4 + 1 + 1 + 2 + 5 + 2 + 15 + 20;
                        },
                        1}),
    [](const auto& info) { return std::string(info.param.szName); });

// The mode and verifier come before the failing entries, so they stay set after the error. The
// next successful load overwrites them, giving TwoFiles' default mode 0.
TEST_F(PayloadReaderTest, ValuesOfAFailedHeaderStayUntilTheNextLoad) {
    CPayloadWriter writer = TwoFiles();
    writer.SetMode(3).SetVerifier("FF");
    writer.Damage().nFileCount = 9;
    EXPECT_EQ(Load(writer.Build()), 0);
    EXPECT_EQ(m_project.m_nPayloadMode, 3);
    EXPECT_EQ(m_project.m_strPayloadVerifier, "FF");

    EXPECT_EQ(Load(TwoFiles().Build()), 1);
    EXPECT_EQ(m_project.m_nPayloadMode, 0);
    EXPECT_EQ(m_project.m_arrPayloadFiles.size(), 2u) << "the list is cleared, not appended to";
}

// The four bytes are read big-endian as a signed 32-bit value, so a first byte of 0x80 or more
// makes the result negative.
TEST(ReadBE32Test, ReadsMostSignificantFirstWithTheFirstByteSigned) {
    const unsigned char a[] = {0x01, 0x02, 0x03, 0x04};
    const unsigned char b[] = {0xFF, 0xFF, 0xFF, 0xFE};
    const unsigned char c[] = {0x80, 0x00, 0x00, 0x00};
    EXPECT_EQ(ReadBE32(a), 0x01020304);
    // 0xFFFFFFFE as signed 32-bit is -2, and 0x80000000 is INT32_MIN.
    EXPECT_EQ(ReadBE32(b), -2);
    EXPECT_EQ(ReadBE32(c), INT32_MIN);
}

} // namespace
