// SPDX-License-Identifier: MIT
// The carrier cut short by another program while a run reads it: a provider that calls back before each
// chunk it unprotects, the moments of a cut, and a run of the fixture's payload cut at one of them.
#pragma once

#include "extraction_fixture.h"
#include "run_error.h"
#include "window_port.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <vector>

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

inline std::string RandomBytes(size_t nCount, unsigned nSeed) {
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
