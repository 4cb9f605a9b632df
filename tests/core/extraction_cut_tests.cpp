// SPDX-License-Identifier: MIT
// A carrier cut short by another program while a run reads it, at every kind of moment and place: the
// run ends as "the image was changed while it was read", and no file read from the cut carrier keeps
// its real name, whether the cut bytes read as zeros (inside the last page), fault (pages past the
// end, on the run's thread or on a worker), or never arrive (a copy inside the kernel, plain reads).
#include "extraction_fixture.h"
#include "run_error.h"
#include "window_port.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// The real provider of a mode, which calls onDecrypt before it unprotects each chunk (from whichever
// thread unprotects it) with the chunk's number, counted from 1.
class CHookedProtector : public CProtector {
public:
    CHookedProtector(int nMode, std::function<void(int)> onDecrypt)
        : m_pReal(CreateProtector(nMode)), m_onDecrypt(std::move(onDecrypt)) {}

    unsigned char* EncryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        return m_pReal->EncryptBuffer(pData, nLength, strPassword, nOutLength);
    }
    unsigned char* EncryptText(const std::string& strText, const std::string& strPassword,
                               int32_t& nOutLength) override {
        return m_pReal->EncryptText(strText, strPassword, nOutLength);
    }
    std::string EncryptTextToHex(const std::string& strText, const std::string& strPassword) override {
        return m_pReal->EncryptTextToHex(strText, strPassword);
    }
    unsigned char* DecryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        return m_pReal->DecryptBuffer(pData, nLength, strPassword, nOutLength);
    }
    std::string DecryptHexText(const std::string& strHex, const std::string& strPassword) override {
        return m_pReal->DecryptHexText(strHex, strPassword);
    }
    bool DecryptInto(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                     std::vector<unsigned char>& out, int32_t& nOutLength) override {
        m_onDecrypt(++m_nCalls);
        return m_pReal->DecryptInto(pData, nLength, strPassword, out, nOutLength);
    }
    bool IsThreadSafe() const override { return m_pReal->IsThreadSafe(); }

private:
    std::unique_ptr<CProtector> m_pReal;
    std::function<void(int)> m_onDecrypt;
    std::atomic<int> m_nCalls{0};
};

std::string RandomBytes(size_t nCount, unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::string strBytes(nCount, '\0');
    for (char& c : strBytes)
        c = static_cast<char>(random());
    return strBytes;
}

// When the carrier is cut.
enum class EMoment {
    BeforeTheStreams, // after the run read the payload again, before it opens the streams
    AtTheFirstFile,   // at the run's first progress message
    AtTheSecondFile,  // when the second file starts (streams: the first one is finished)
    AtTheSecondChunk, // just before the second chunk is unprotected, on the thread that unprotects it
};

class CarrierCutTest : public ExtractionTest {
protected:
    const std::string m_strA = RandomBytes(5000, 1);
    const std::string m_strB = RandomBytes(600 << 10, 2);
    const std::string m_strC = RandomBytes(20000, 3);

    void Cut(int64_t nLength) { std::filesystem::resize_file(Source(), static_cast<uintmax_t>(nLength)); }

    // Runs the extraction of the payload with the carrier cut to nLength at the moment given, and
    // returns the failures reported.
    std::vector<CRunError> RunCutAt(bool bZip, bool bProtected, EMoment eMoment, int64_t nLength) {
        std::atomic<bool> bCut{false};
        auto cutOnce = [&] {
            if (!bCut.exchange(true))
                Cut(nLength);
        };
        CHookedProtector protector(2, [&](int nChunk) {
            if (eMoment == EMoment::AtTheSecondChunk && nChunk == 2)
                cutOnce();
        });
        m_window.SetOnPump([&] {
            const auto posts = m_window.Posts();
            if (posts.empty() || posts.back().nMessage != WM_EXTRACT_FILE)
                return;
            if ((eMoment == EMoment::AtTheFirstFile && posts.back().wParam == 1) ||
                (eMoment == EMoment::AtTheSecondFile && posts.back().wParam == 2))
                cutOnce();
        });
        std::vector<CRunError> errors;
        CRunErrorSinkGuard sink([&](const CRunError& error) { errors.push_back(error); });
        if (eMoment == EMoment::BeforeTheStreams)
            cutOnce();
        CProtector* pProtector = bProtected ? &protector : nullptr;
        int nResult =
            bZip ? m_project.ExtractCompressed(pProtector, &m_window) : m_project.ExtractStreams(pProtector, &m_window);
        m_window.SetOnPump({});
        EXPECT_EQ(nResult, 0);
        EXPECT_TRUE(bCut) << "the moment of the cut never came";
        return errors;
    }
};

TEST_F(CarrierCutTest, ACutCarrierEndsTheRunAsChangedAndNoFileReadFromItKeepsItsName) {
    const auto nPage = static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
    struct SPayload {
        const char* szWhat;
        bool bZip;
        bool bProtected;
    };
    const SPayload payloads[] = {
        {"clear streams", false, false},
        {"AES streams", false, true},
        {"clear zip", true, false},
        {"AES zip", true, true},
    };
    for (const SPayload& payload : payloads) {
        std::unique_ptr<CProtector> pWriterProvider(CreateProtector(2));
        CPayloadWriter writer(Image());
        // large chunks are copied inside the kernel, small ones written from the mapping
        writer.SetChunkSizes({256 << 10}).AddFile("a.bin", m_strA).AddFile("b.bin", m_strB).AddFile("c.bin", m_strC);
        if (payload.bProtected)
            writer.SetMode(2).SetProtector(pWriterProvider.get(), "pw");
        if (payload.bZip)
            writer.SetZipStream();
        const auto nLength = static_cast<int64_t>(writer.Build().size());
        const int64_t nStreamsEnd = nLength - 11;

        std::vector<EMoment> moments{EMoment::BeforeTheStreams, EMoment::AtTheFirstFile};
        if (!payload.bZip)
            moments.push_back(EMoment::AtTheSecondFile);
        if (payload.bProtected)
            moments.push_back(EMoment::AtTheSecondChunk);
        const std::pair<const char*, int64_t> cuts[] = {
            {"emptied", 0},
            {"inside the image", 7},
            {"halfway", nLength / 2},
            // the cut bytes read as zeros without any fault
            {"inside the last mapped page", (nStreamsEnd - 1) / nPage * nPage + 1},
            {"only the trailer", nLength - 4},
        };
        for (EMoment eMoment : moments) {
            for (const auto& [szCut, nCut] : cuts) {
                SCOPED_TRACE(std::string(payload.szWhat) + ", moment " + std::to_string(static_cast<int>(eMoment)) +
                             ", cut " + szCut);
                std::filesystem::remove_all(Target());
                std::filesystem::create_directory(Target());
                Prepare(writer, "pw");

                std::vector<CRunError> errors = RunCutAt(payload.bZip, payload.bProtected, eMoment, nCut);

                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].eKind, ERunError::ImageChanged) << RunErrorText(errors[0]);
                EXPECT_EQ(errors[0].strPath, Source());
                // a file finished before the cut is whole; nothing read after it has its real name
                for (const std::string& strName : Names(Target())) {
                    if (strName.ends_with(".damaged"))
                        continue;
                    EXPECT_EQ(strName, "a.bin");
                    EXPECT_TRUE(ReadFileBytes(Out(strName)) == m_strA);
                }
                if (eMoment == EMoment::AtTheSecondFile) {
                    EXPECT_TRUE(Names(Target()).contains("a.bin")) << "the file read before the cut keeps its name";
                }
                EXPECT_TRUE(Names(TempFolderPath()).empty());
            }
        }
    }
}

TEST_F(CarrierCutTest, TheWizardNamesTheCarrierAndWhatHappened) {
    Prepare(CPayloadWriter(Image()).AddFile("a.bin", m_strA));
    Cut(100);
    EXPECT_EQ(m_project.ExtractStreams(nullptr, &m_window), 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Error occured during reading the source image\n" +
                                                           Source() + ": the image was changed while it was read"});
    EXPECT_TRUE(Names(Target()).empty());
}

} // namespace
