// SPDX-License-Identifier: MIT
// Carrier images written with each provider, as the hiding tool writes them, read back through the
// payload reader: the verifier proves the password and every chunk decrypts to the file's bytes.

#include "fake_data_protection.h"
#include "payload_layout.h"
#include "payload_writer.h"
#include "provider_calls.h"
#include "quelm_project.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

uint32_t TakeBE(const std::string& strBytes, std::size_t& nPos, std::size_t nWidth) {
    if (nPos + nWidth > strBytes.size())
        throw std::runtime_error("stream cut short");
    uint32_t n = 0;
    for (std::size_t i = 0; i < nWidth; ++i)
        n = (n << 8) | static_cast<unsigned char>(strBytes[nPos + i]);
    nPos += nWidth;
    return n;
}

// Reads the file streams after the header, decrypting each chunk with the provider.
std::vector<std::string> ReadStreams(const std::string& strCarrier, std::size_t nStart, std::size_t nStreams,
                                     CProtector& provider, const std::string& strPassword) {
    std::vector<std::string> streams;
    std::size_t nPos = nStart;
    for (std::size_t i = 0; i < nStreams; ++i) {
        std::string strFile;
        uint32_t nChunks = TakeBE(strCarrier, nPos, 2);
        for (uint32_t k = 0; k < nChunks; ++k) {
            uint32_t nLength = TakeBE(strCarrier, nPos, 4);
            SProviderBuffer plain = DecryptBytes(provider, strCarrier.substr(nPos, nLength), strPassword);
            if (plain.IsNull())
                throw std::runtime_error("a chunk did not decrypt");
            strFile += plain.Bytes();
            nPos += nLength;
        }
        streams.push_back(strFile);
    }
    return streams;
}

} // namespace

class ProtectedPayload : public testing::TestWithParam<int> {};

TEST_P(ProtectedPayload, CarrierImageReadsBackWithThePassword) {
    CFakeDataProtection service;
    std::unique_ptr<CProtector> pProvider(CreateProtector(GetParam()));
    ASSERT_NE(pProvider, nullptr);
    CTempDir dir;
    const std::string strPath = dir.File("carrier.png");
    const std::string strPassword = "p\xE4ssw\xF6rd";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"notes.txt", "a short text file"},
        {"dir\\data.bin", PatternBytes(5000, 1)}, // chunks of 7, 100, 100, ... bytes
        {"empty.txt", ""},
    };
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.SetMode(static_cast<uint8_t>(GetParam())).SetProtector(pProvider.get(), strPassword).SetChunkSizes({7, 100});
    for (const auto& [strName, strData] : files)
        writer.AddFile(strName, strData);
    writer.WriteTo(strPath);

    CQuelmProject project;
    ASSERT_EQ(project.LoadPayload(strPath), 1);
    EXPECT_EQ(project.m_nPayloadMode, GetParam());
    EXPECT_EQ(project.m_nImageLength, static_cast<int64_t>(writer.Image().size()));
    ASSERT_EQ(project.m_arrPayloadFiles.size(), files.size());

    // a fresh provider of the mode, as a run makes one
    std::unique_ptr<CProtector> pReader(CreateProtector(project.m_nPayloadMode));
    EXPECT_EQ(pReader->DecryptHexText(project.m_strPayloadVerifier, strPassword), g_szVerifierText);
    EXPECT_NE(pReader->DecryptHexText(project.m_strPayloadVerifier, "password"), g_szVerifierText);
    EXPECT_NE(pReader->DecryptHexText(project.m_strPayloadVerifier, ""), g_szVerifierText);

    std::vector<std::string> streams =
        ReadStreams(ReadFileBytes(strPath), static_cast<std::size_t>(project.m_nImageLength + project.m_nHeaderLength),
                    files.size(), *pReader, strPassword);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(project.m_arrPayloadFiles[i]->m_strName, files[i].first);
        EXPECT_TRUE(streams[i] == files[i].second) << files[i].first;
    }
}

INSTANTIATE_TEST_SUITE_P(AllProtectedModes, ProtectedPayload, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });
