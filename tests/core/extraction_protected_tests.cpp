// SPDX-License-Identifier: MIT
// Protected payloads through the whole run, with the real providers of every mode (the profile modes
// through the in-process data-protection service): the password proof, every chunk unprotected, and
// cleaning only with the right password.
#include "extraction_fixture.h"
#include "fake_data_protection.h"

#include <memory>

namespace {

// Runs once for each protector mode from 1 to 4, each time with a payload built by that mode's own
// provider.
class ProtectedRunTest : public ExtractionTest, public testing::WithParamInterface<int> {
protected:
    // Builds three files: a nested name, a 20000-byte file that spans many chunks of the sizes 5
    // and 4096, and an empty file. With bZip set, they are stored as one compressed stream
    // instead.
    CPayloadWriter Writer(bool bZip) {
        // Resetting here frees the previous call's provider. The new one must outlive the returned
        // writer, which holds only the raw pointer.
        m_pWriterProvider.reset(CreateProtector(GetParam()));
        CPayloadWriter writer(Image());
        writer.SetMode(static_cast<uint8_t>(GetParam()))
            .SetProtector(m_pWriterProvider.get(), m_strPassword)
            .SetChunkSizes({5, 4096})
            .AddFile("dir\\notes.txt", "some notes, split over chunks")
            .AddFile("big.bin", std::string(20000, '\x7F'))
            .AddFile("empty", "");
        if (bZip)
            writer.SetZipStream();
        return writer;
    }

    // Kept as a member so that it exists for the whole test, across every Execute call in it.
    CFakeDataProtection m_service;
    // Owns the writer's provider between calls to Writer, since SetProtector is handed only get().
    std::unique_ptr<CProtector> m_pWriterProvider;
    // ANSI bytes of "pässwörd", as the pages hand the password on
    const std::string m_strPassword = "p\xE4ssw\xF6rd";
};

// Both layouts run against a freshly emptied target. Stream extraction keeps only the last part of
// a name (notes.txt), while the archive keeps dir/notes.txt. The temp folder must be empty again
// after the run.
TEST_P(ProtectedRunTest, TheRightPasswordExtractsEveryFile) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        Prepare(Writer(bZip), m_strPassword);

        EXPECT_EQ(m_project.Execute(&m_window), 1);

        EXPECT_TRUE(m_messages.Messages().empty());
        EXPECT_EQ(ReadFileBytes(Out(bZip ? "dir/notes.txt" : "notes.txt")), "some notes, split over chunks");
        EXPECT_EQ(ReadFileBytes(Out("big.bin")), std::string(20000, '\x7F'));
        EXPECT_EQ(ReadFileBytes(Out("empty")), "");
        EXPECT_TRUE(Names(TempFolderPath()).empty());
    }
}

TEST_P(ProtectedRunTest, AWrongPasswordStopsTheRunBeforeAnythingIsPostedOrTouched) {
    // The wrong passwords are a different word, the empty string, and the right letters with only
    // the first one capitalised. Each is tried for extracting and for cleaning in place, so a
    // passed check would rewrite the carrier.
    for (const char* szPassword : {"password", "", "P\xE4ssw\xF6rd"}) {
        for (int bClean : {0, 1}) {
            SCOPED_TRACE(std::string(szPassword) + (bClean ? " clean" : " extract"));
            m_messages.Clear();
            Prepare(Writer(false), szPassword);
            std::string strCarrier = ReadFileBytes(Source());
            m_project.m_bClean = bClean;
            if (bClean)
                m_project.m_strTargetPath = Source();

            EXPECT_EQ(m_project.Execute(&m_window), 0);

            EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Incorrect password, further action is stopped!"});
            EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
            EXPECT_TRUE(m_window.Events().empty());
            EXPECT_TRUE(Names(Target()).empty());
            EXPECT_EQ(ReadFileBytes(Source()), strCarrier);
        }
    }
}

// Cleaning with the right password cuts the carrier back to exactly the bare image bytes and posts
// nothing to the window.
TEST_P(ProtectedRunTest, TheRightPasswordCleansTheImage) {
    Prepare(Writer(false), m_strPassword);
    m_project.m_bClean = 1;
    m_project.m_strTargetPath = Source();

    EXPECT_EQ(m_project.Execute(&m_window), 1);

    EXPECT_EQ(ReadFileBytes(Source()), Image());
    EXPECT_TRUE(m_window.Events().empty());
}

// The parameter indexes the array directly, so mode 2 gives the suite name "Aes".
std::string ModeName(const testing::TestParamInfo<int>& info) {
    const char* aNames[] = {"", "Des", "Aes", "UserProfile", "MachineProfile"};
    return aNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ProtectedRunTest, testing::Values(1, 2, 3, 4), ModeName);

} // namespace
