// SPDX-License-Identifier: MIT
// Profile-protected payloads (modes 3 and 4) through the whole run with the offline service bound to
// a Windows machine's copied keys: real blobs under real master key files, streams and zip.
#include "extraction_fixture.h"
#include "fake_data_protection.h"
#include "offline_data_protection.h"
#include "windows_keys.h"

namespace {

class OfflineRunTest : public ExtractionTest, public testing::WithParamInterface<int> {
protected:
    std::string Carrier(bool bZip, const std::string& strPassword) {
        CPayloadWriter writer(Image());
        writer.SetChunkSizes({7, 4096}).AddFile("dir\\notes.txt", "some notes, split over chunks");
        writer.AddFile("big.bin", std::string(9000, '\x7F'));
        if (bZip)
            writer.SetZipStream();
        return m_keys.BuildCarrier(writer, GetParam(), strPassword);
    }
    void PrepareBytes(const std::string& strCarrier, const std::string& strPassword) {
        WriteFileBytes(Source(), strCarrier);
        m_project.m_strSourcePath = Source();
        ASSERT_EQ(m_project.LoadPayload(Source()), 1);
        m_project.AdoptPayload();
        m_project.m_strTargetPath = Target() + "/";
        m_project.m_strPassword = strPassword;
    }

    CWindowsKeys m_keys;
    CUnboundDataProtection m_unbound; // as on Linux: nothing but the offline service
    const std::string m_strPassword = "p\xE4ssw\xF6rd";
};

TEST_P(OfflineRunTest, CopiedKeysOpenStreamsAndZip) {
    COfflineDataProtectionBinding binding(m_keys.Store());
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        PrepareBytes(Carrier(bZip, m_strPassword), m_strPassword);

        EXPECT_EQ(m_project.Execute(&m_window), 1);

        EXPECT_TRUE(m_messages.Messages().empty());
        EXPECT_EQ(ReadFileBytes(Out(bZip ? "dir/notes.txt" : "notes.txt")), "some notes, split over chunks");
        EXPECT_EQ(ReadFileBytes(Out("big.bin")), std::string(9000, '\x7F'));
    }
}

TEST_P(OfflineRunTest, WrongPayloadPasswordIsRefusedAsSuch) {
    COfflineDataProtectionBinding binding(m_keys.Store());
    PrepareBytes(Carrier(false, m_strPassword), "password");

    EXPECT_EQ(m_project.Execute(&m_window), 0);

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Incorrect password, further action is stopped!"});
    EXPECT_TRUE(Names(Target()).empty());
}

TEST_P(OfflineRunTest, AChangedChunkBlobIsNeverWrittenOut) {
    COfflineDataProtectionBinding binding(m_keys.Store());
    std::string strCarrier = Carrier(false, m_strPassword);
    // the last byte of the last chunk's blob: its signature
    strCarrier[strCarrier.size() - 11 - 1] ^= 1;
    PrepareBytes(strCarrier, m_strPassword);

    EXPECT_EQ(m_project.Execute(&m_window), 0);

    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_NE(m_messages.Texts()[0].find("big.bin"), std::string::npos);
    // chunks of 7, 4096, 4096 and 801 bytes: the last one is left out, never filled with its changed bytes
    EXPECT_EQ(ReadFileBytes(Out("big.bin.damaged")), std::string(7 + 4096 + 4096, '\x7F'));
    EXPECT_FALSE(std::filesystem::exists(Out("big.bin")));
    EXPECT_EQ(ReadFileBytes(Out("notes.txt")), "some notes, split over chunks");
}

std::string ModeName(const testing::TestParamInfo<int>& info) {
    return info.param == 3 ? "UserProfile" : "MachineProfile";
}

INSTANTIATE_TEST_SUITE_P(ProfileModes, OfflineRunTest, testing::Values(3, 4), ModeName);

} // namespace
