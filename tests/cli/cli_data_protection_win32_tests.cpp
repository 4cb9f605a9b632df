// SPDX-License-Identifier: MIT
// The real unquelm-cli on Windows opens payloads protected with the system's data-protection service for
// this user or this machine, with the password as the service's entropy; another password opens nothing.
#include "child_process.h"
#include "cli_command.h"

#include "data_protection_service.h"
#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Each test binds the system's data-protection service in SetUp and releases it in TearDown. The
// test body asserts that its provider is available under that binding.
class CliDataProtectionTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { BindDataProtectionService(); }
    void TearDown() override { UnbindDataProtectionService(); }

    // Runs the real program on c.png with the password written to a file, and returns its exit
    // code, or -3 when the child could not be started.
    int Extract(const std::string& strPassword) {
        WriteFileBytes(m_dir.File("pw"), strPassword + "\n");
        // The output folder is emptied first, so whatever it holds afterwards comes from this run
        // alone.
        std::filesystem::remove_all(m_dir.File("out"));
        std::filesystem::create_directory(m_dir.File("out"));
        SChildSetup setup;
        setup.eInput = EChildStream::Null;
        setup.eOutput = EChildStream::Null;
        CChildProcess child(
            UNQUELM_CLI_PATH,
            {"extract", m_dir.File("c.png"), "-o", m_dir.File("out"), "--password-file", m_dir.File("pw"), "-q"},
            m_dir.File("err"), setup);
        return child.Started() ? child.Wait() : -3;
    }

    CTempDir m_dir;
};

TEST_P(CliDataProtectionTest, APayloadProtectedByTheServiceOpensWithItsPasswordOnly) {
    std::unique_ptr<CProtector> pProvider(CreateProtector(GetParam()));
    ASSERT_TRUE(pProvider->IsAvailable()) << "no data-protection service is bound";
    // Both payload forms, plain streams and zip, are written with the same files and the same
    // password.
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
        writer.SetMode(static_cast<uint8_t>(GetParam()))
            .SetProtector(pProvider.get(), "entropy")
            .SetChunkSizes({7, 1000})
            .AddFile("a.txt", "alpha")
            .AddFile("b.bin", std::string(3000, 'b'));
        if (bZip)
            writer.SetZipStream();
        writer.WriteTo(m_dir.File("c.png"));

        EXPECT_EQ(Extract("entropy"), g_nExitSuccess) << ReadFileBytes(m_dir.File("err"));
        EXPECT_EQ(ReadFileBytes(m_dir.File("out/a.txt")), "alpha");
        EXPECT_EQ(ReadFileBytes(m_dir.File("out/b.bin")), std::string(3000, 'b'));

        // Extract emptied the folder before this run, so an empty folder shows that the wrong
        // password wrote nothing.
        EXPECT_EQ(Extract("another"), g_nExitWrongPassword) << ReadFileBytes(m_dir.File("err"));
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("out")));
    }
}

// Only 3 and 4 are instantiated; any value other than 3 is named MachineProfile.
std::string ModeName(const testing::TestParamInfo<int>& info) {
    return info.param == 3 ? "UserProfile" : "MachineProfile";
}

// Mode 3 is the user profile and mode 4 the machine profile, as ModeName names them.
INSTANTIATE_TEST_SUITE_P(ProfileModes, CliDataProtectionTest, testing::Values(3, 4), ModeName);

} // namespace
