// SPDX-License-Identifier: MIT
// The profile providers as the data-protection service sees them: every argument of every call, the
// blocks it hands out coming back, refusals, and a machine where the service is not bound.

#include "fake_data_protection.h"
#include "profile_protector.h"
#include "provider_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct SProfileProvider {
    const char* szName;
    std::function<std::unique_ptr<CProtector>()> make;
    uint32_t nFlags;
};

const std::vector<SProfileProvider>& ProfileProviders() {
    static const std::vector<SProfileProvider> providers = {
        {"user", [] { return std::make_unique<CUserProfileProtector>(); }, CRYPTPROTECT_UI_FORBIDDEN},
        {"machine", [] { return std::make_unique<CMachineProfileProtector>(); },
         CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE},
    };
    return providers;
}

} // namespace

TEST(ProfileProtector, ServiceGetsDescriptionEntropyAndFlagsAndNoPrompt) {
    for (const auto& kind : ProfileProviders()) {
        SCOPED_TRACE(kind.szName);
        CFakeDataProtection service;
        auto pProvider = kind.make();
        const std::string strPlain = PatternBytes(20);

        SProviderBuffer encrypted = EncryptBytes(*pProvider, strPlain, "s3cret");
        ASSERT_FALSE(encrypted.IsNull());
        ASSERT_EQ(service.Calls().size(), 1u);
        const SFakeServiceCall& protect = service.Calls()[0];
        EXPECT_EQ(protect.eKind, EFakeServiceKind::Protect);
        EXPECT_TRUE(protect.strInput == strPlain);
        EXPECT_EQ(protect.strDescription, std::u16string(u"Tavrin"));
        EXPECT_EQ(protect.strEntropy, std::string("s3cret"));
        EXPECT_EQ(protect.pvReserved, nullptr);
        EXPECT_EQ(protect.pPrompt, nullptr);
        EXPECT_EQ(protect.nFlags, kind.nFlags);

        const std::string strBlob = encrypted.Bytes();
        SProviderBuffer decrypted = DecryptBytes(*pProvider, strBlob, "s3cret");
        EXPECT_TRUE(decrypted.Bytes() == strPlain);
        ASSERT_EQ(service.Calls().size(), 2u);
        const SFakeServiceCall& unprotect = service.Calls()[1];
        EXPECT_EQ(unprotect.eKind, EFakeServiceKind::Unprotect);
        EXPECT_TRUE(unprotect.strInput == strBlob);
        EXPECT_TRUE(unprotect.bDescriptionWanted);
        EXPECT_EQ(unprotect.strEntropy, std::string("s3cret"));
        EXPECT_EQ(unprotect.pvReserved, nullptr);
        EXPECT_EQ(unprotect.pPrompt, nullptr);
        EXPECT_EQ(unprotect.nFlags, kind.nFlags);

        // every output and description the service handed out came back, and so did the ANSI copy
        // of the description made for the provider
        EXPECT_EQ(service.HandedOutBlocks(), 3u);
        EXPECT_EQ(service.OutstandingBlocks(), 0u);
        EXPECT_EQ(service.ForeignReleases(), 1u);
    }
}

TEST(ProfileProtector, DecryptBufferHandsTheCallersBytesOverUntouched) {
    CFakeDataProtection service;
    CUserProfileProtector provider;
    SProviderBuffer encrypted = EncryptBytes(provider, PatternBytes(64), "pw");
    const std::string strBefore = encrypted.Bytes();

    int32_t nOutLength = 0;
    std::unique_ptr<unsigned char[]> pPlain(
        provider.DecryptBuffer(encrypted.pBuffer.get(), encrypted.nLength, "pw", nOutLength));
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(service.Calls().back().pInput, encrypted.pBuffer.get());
    EXPECT_TRUE(encrypted.Bytes() == strBefore);
    EXPECT_NE(pPlain.get(), encrypted.pBuffer.get());
}

TEST(ProfileProtector, EmptyPasswordPassesNoEntropyAtAll) {
    CFakeDataProtection service;
    CMachineProfileProtector provider;
    SProviderBuffer encrypted = EncryptBytes(provider, "data", "");
    EXPECT_EQ(DecryptBytes(provider, encrypted.Bytes(), "").Bytes(), "data");
    EXPECT_EQ(provider.DecryptHexText(provider.EncryptTextToHex("text", ""), ""), "text");
    ASSERT_EQ(service.Calls().size(), 4u);
    for (const auto& call : service.Calls())
        EXPECT_FALSE(call.strEntropy.has_value());
}

TEST(ProfileProtector, TextsAreProtectedWithTheirTerminator) {
    CFakeDataProtection service;
    CUserProfileProtector provider;
    SProviderBuffer encrypted = EncryptText(provider, "abc", "pw");
    std::string strHex = provider.EncryptTextToHex("abc", "pw");
    ASSERT_EQ(service.Calls().size(), 2u);
    EXPECT_EQ(service.Calls()[0].strInput, std::string("abc\0", 4));
    EXPECT_EQ(service.Calls()[1].strInput, std::string("abc\0", 4));
    EXPECT_EQ(strHex.size(), 2u * static_cast<std::size_t>(encrypted.nLength));
}

TEST(ProfileProtector, OddLengthHexTextLosesItsLastCharacter) {
    CFakeDataProtection service;
    CUserProfileProtector provider;
    std::string strHex = provider.EncryptTextToHex("QuelmVerify!", "pw");
    EXPECT_EQ(provider.DecryptHexText(strHex + "F", "pw"), "QuelmVerify!");
    // one digit short: the last whole byte is gone and the service cannot open the rest
    EXPECT_EQ(provider.DecryptHexText(strHex.substr(0, strHex.size() - 1), "pw"), "");
    EXPECT_EQ(service.OutstandingBlocks(), 0u);
}

TEST(ProfileProtector, RefusalFailsEveryOperationAndLeavesNothingBehind) {
    for (const auto& kind : ProfileProviders()) {
        for (EFakeServiceAnswer eAnswer : {EFakeServiceAnswer::Refuse, EFakeServiceAnswer::RefuseWithOutput}) {
            SCOPED_TRACE(kind.szName);
            CFakeDataProtection service;
            auto pProvider = kind.make();
            const std::string strBlob = EncryptBytes(*pProvider, "data", "pw").Bytes();
            const std::string strHex = pProvider->EncryptTextToHex("QuelmVerify!", "pw");
            service.SetAnswer(eAnswer);

            for (const SProviderBuffer& result :
                 {EncryptBytes(*pProvider, "data", "pw"), EncryptText(*pProvider, "text", "pw"),
                  DecryptBytes(*pProvider, strBlob, "pw")}) {
                EXPECT_TRUE(result.IsNull());
                EXPECT_EQ(result.nLength, 0);
            }
            EXPECT_EQ(pProvider->EncryptTextToHex("text", "pw"), "");
            EXPECT_EQ(pProvider->DecryptHexText(strHex, "pw"), "");
            EXPECT_EQ(service.OutstandingBlocks(), 0u);
        }
    }
}

TEST(ProfileProtector, UnboundServiceFailsAllTenOperationsWithoutACall) {
    CFakeDataProtection service;
    std::vector<std::pair<std::unique_ptr<CProtector>, std::string>> made;
    for (const auto& kind : ProfileProviders()) {
        auto pProvider = kind.make();
        std::string strBlob = EncryptBytes(*pProvider, "data", "pw").Bytes();
        made.emplace_back(std::move(pProvider), strBlob);
    }
    service.ClearCalls();

    CUnboundDataProtection unbound;
    for (auto& [pProvider, strBlob] : made) {
        for (const SProviderBuffer& result :
             {EncryptBytes(*pProvider, "data", "pw"), EncryptText(*pProvider, "text", "pw"),
              DecryptBytes(*pProvider, strBlob, "pw")}) {
            EXPECT_TRUE(result.IsNull());
            EXPECT_EQ(result.nLength, 0);
        }
        EXPECT_EQ(pProvider->EncryptTextToHex("text", "pw"), "");
        EXPECT_EQ(pProvider->DecryptHexText("00112233", "pw"), "");
    }
    EXPECT_TRUE(service.Calls().empty());
}
