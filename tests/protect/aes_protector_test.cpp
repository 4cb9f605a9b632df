// SPDX-License-Identifier: MIT
// AES-256 in cipher feedback mode: the key rule, and the format held against OpenSSL's output.

#include "aes_protector.h"
#include "payload_writer.h"
#include "provider_calls.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>

#include <gtest/gtest.h>

namespace {

std::string FixturePath(const std::string& strName) {
    return std::string(UNQUELM_PROTECT_TEST_DATA_DIR) + "/" + strName;
}

std::string Hex(const std::string& strBytes, bool bUpperCase) {
    std::string strHex;
    CryptoPP::StringSource source(strBytes, true,
                                  new CryptoPP::HexEncoder(new CryptoPP::StringSink(strHex), bUpperCase));
    return strHex;
}

const std::string g_strFixturePassword = "quelm-fixture";

} // namespace

TEST(MakeAesKey, RepeatsThePasswordToThirtyTwoBytes) {
    const std::string strTwoBytes("\0\xFF", 2);
    std::string strTwoBytesKey;
    for (int i = 0; i < 16; ++i)
        strTwoBytesKey += strTwoBytes;
    const struct {
        std::string strPassword;
        std::string strKey;
    } cases[] = {
        {"7", std::string(32, '7')},
        {strTwoBytes, strTwoBytesKey},
        {"xyz", "xyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxy"},
        {"quelm-fixture", "quelm-fixturequelm-fixturequelm-"},
        {"0123456789abcdefghijklmnopqrstuv", "0123456789abcdefghijklmnopqrstuv"},
        {"0123456789abcdefghijklmnopqrstuvWXYZ0123", "0123456789abcdefghijklmnopqrstuv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAesKey(c.strPassword), c.strKey) << c.strPassword.size() << "-byte password";
    EXPECT_EQ(MakeAesKey(""), "");
}

TEST(AesProtector, PasswordsWithTheSameKeyAreInterchangeable) {
    CAesProtector provider;
    const std::string strPlain = PatternBytes(50);
    std::string strShort = EncryptBytes(provider, strPlain, "ab").Bytes();
    EXPECT_EQ(EncryptBytes(provider, strPlain, "abab").Bytes(), strShort);
    EXPECT_TRUE(DecryptBytes(provider, strShort, "abababababababababababababababababab").Bytes() == strPlain);
}

TEST(AesProtector, ProtectedFormHasThePlainLengthAndIsRepeatable) {
    CAesProtector provider;
    for (std::size_t nLength : {1u, 15u, 16u, 17u, 33u}) {
        SProviderBuffer first = EncryptBytes(provider, PatternBytes(nLength), "pw");
        EXPECT_EQ(first.nLength, static_cast<int32_t>(nLength));
        EXPECT_EQ(EncryptBytes(provider, PatternBytes(nLength), "pw").Bytes(), first.Bytes());
    }
    std::string strHex = provider.EncryptTextToHex("QuelmVerify!", "pw");
    EXPECT_EQ(strHex.size(), 24u);
    EXPECT_EQ(provider.EncryptTextToHex("QuelmVerify!", "pw"), strHex);
    // text and buffer operations agree: a text is protected without a terminator
    EXPECT_EQ(strHex, Hex(EncryptText(provider, "QuelmVerify!", "pw").Bytes(), true));
}

TEST(AesProtector, ZeroBytesDecryptToAOneByteNulBuffer) {
    CAesProtector provider;
    SProviderBuffer decrypted = DecryptBytes(provider, "", "pw");
    ASSERT_FALSE(decrypted.IsNull());
    EXPECT_EQ(decrypted.nLength, 0);
    EXPECT_EQ(decrypted.pBuffer[0], '\0');
}

TEST(AesProtector, ReproducesOpenSslCfbOutput) {
    const std::string strPlain = ReadFileBytes(FixturePath("aes-256-cfb.txt"));
    const std::string strCipher = ReadFileBytes(FixturePath("aes-256-cfb.bin"));
    ASSERT_EQ(strPlain.size(), strCipher.size());
    CAesProtector provider;

    SProviderBuffer decrypted = DecryptBytes(provider, strCipher, g_strFixturePassword);
    EXPECT_TRUE(decrypted.Bytes() == strPlain);
    EXPECT_TRUE(decrypted.EndsInNul());
    EXPECT_EQ(provider.DecryptHexText(Hex(strCipher, true), g_strFixturePassword), strPlain);
    EXPECT_EQ(provider.DecryptHexText(Hex(strCipher, false), g_strFixturePassword), strPlain);

    EXPECT_TRUE(EncryptBytes(provider, strPlain, g_strFixturePassword).Bytes() == strCipher);
    EXPECT_EQ(provider.EncryptTextToHex(strPlain, g_strFixturePassword), Hex(strCipher, true));
}

TEST(AesProtector, MatchesOpenSslForRepeatedAndCutPasswords) {
    // Each cipher text was made by OpenSSL with the key written out by hand:
    //   printf '<plain>' | openssl enc -aes-256-cfb -nopad -K <key in hex> -iv 00000000000000000000000000000000
    // with the key E4F6FC repeated and cut to 32 bytes ("äöü" in code page 1252), or the first 32 bytes of
    // "0123456789abcdefghijklmnopqrstuvwxyz".
    const std::string strPlainWithNul("QuelmVerify!\0tail", 17);
    const struct {
        const char* szCase;
        std::string strPassword;
        std::string strPlain;
        const char* szCipherHex;
    } cases[] = {
        {"one byte, three-byte password", "\xE4\xF6\xFC", "A", "59"},
        {"17 bytes, three-byte password", "\xE4\xF6\xFC", strPlainWithNul, "491D2FAB9C7752D2F6ECB3858049C1D35F"},
        {"17 bytes, 36-byte password", "0123456789abcdefghijklmnopqrstuvwxyz", strPlainWithNul,
         "D1DD23C338EB3A6AAC4B990FF3CA418809"},
    };
    CAesProtector provider;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        std::string strCipher;
        CryptoPP::StringSource source(std::string(c.szCipherHex), true,
                                      new CryptoPP::HexDecoder(new CryptoPP::StringSink(strCipher)));
        EXPECT_TRUE(EncryptBytes(provider, c.strPlain, c.strPassword).Bytes() == strCipher);
        EXPECT_TRUE(DecryptBytes(provider, strCipher, c.strPassword).Bytes() == c.strPlain);
        EXPECT_EQ(provider.DecryptHexText(c.szCipherHex, c.strPassword), c.strPlain.substr(0, c.strPlain.find('\0')));
    }
}
