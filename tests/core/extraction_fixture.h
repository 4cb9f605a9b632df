// SPDX-License-Identifier: MIT
// Shared set-up of the extraction tests: a carrier image in a temporary folder, a target folder, a
// recording window and message box, and a private temporary folder for the run's archive (given to the
// run with the code page 1252, whatever the environment says).
#pragma once

#include "failing_disk.h"
#include "payload_writer.h"
#include "protector.h"
#include "quelm_project.h"
#include "recording_message_box.h"
#include "recording_run_errors.h"
#include "recording_window.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// A test provider: XORs every byte with the password's first byte. It refuses chunks whose first
// plain byte is '!', so tests can make a chunk that cannot be unprotected.
class CXorProtector : public CProtector {
public:
    unsigned char* EncryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        return Xor(pData, nLength, strPassword, nOutLength);
    }
    unsigned char* EncryptText(const std::string& strText, const std::string& strPassword,
                               int32_t& nOutLength) override {
        return Xor(reinterpret_cast<const unsigned char*>(strText.data()), static_cast<int32_t>(strText.size()),
                   strPassword, nOutLength);
    }
    std::string EncryptTextToHex(const std::string& strText, const std::string&) override { return strText; }
    unsigned char* DecryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override {
        nOutLength = 0;
        if (nLength > 0 && (pData[0] ^ Key(strPassword)) == '!')
            return nullptr;
        ++m_nDecrypts;
        return Xor(pData, nLength, strPassword, nOutLength);
    }
    std::string DecryptHexText(const std::string& strHex, const std::string&) override { return strHex; }

    int m_nDecrypts = 0;

private:
    static unsigned char Key(const std::string& strPassword) {
        return strPassword.empty() ? 0x5A : static_cast<unsigned char>(strPassword[0]);
    }
    static unsigned char* Xor(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                              int32_t& nOutLength) {
        auto* pOut = new unsigned char[static_cast<size_t>(nLength) + 1];
        for (int32_t i = 0; i < nLength; ++i)
            pOut[i] = pData[i] ^ Key(strPassword);
        pOut[nLength] = 0;
        nOutLength = nLength;
        return pOut;
    }
};

class ExtractionTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Target());
        std::filesystem::create_directory(TempFolderPath());
        m_project.m_runConfig = CRunConfig{TempFolderPath(), 1252};
    }

    // A small GIF as the carrier's image bytes.
    static std::string Image() { return std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14); }
    std::string Source() const { return m_dir.File("carrier.gif"); }
    std::string Target() const { return m_dir.File("out"); }
    std::string TempFolderPath() const { return m_dir.File("tmp"); }
    std::string Out(const std::string& strName) const { return Target() + "/" + strName; }

    // Writes the carrier, reads and adopts its payload as the image page does, and points the run at
    // the target folder.
    void Prepare(const CPayloadWriter& writer, const std::string& strPassword = {}) {
        writer.WriteTo(Source());
        m_project.m_strSourcePath = Source();
        ASSERT_EQ(m_project.LoadPayload(Source()), 1);
        m_project.AdoptPayload();
        m_project.m_strTargetPath = Target() + "/";
        m_project.m_strPassword = strPassword;
        m_project.m_bClean = 0;
    }

    // The names in a folder (not recursive).
    static std::set<std::string> Names(const std::string& strFolder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(strFolder))
            names.insert(entry.path().filename().string());
        return names;
    }

    CTempDir m_dir;
    CQuelmProject m_project;
    CRecordingMessageBox m_messages;
    CRecordingWindow m_window;
};
