// SPDX-License-Identifier: MIT
// Protection modes 3 and 4: the data-protection service bound to the current user's profile or to the
// machine, the password mixed in as entropy. The two providers differ only in the wrapper they use, a
// fresh one for each operation.
#pragma once

#include "protector.h"

class CUserDataProtection;
class CMachineDataProtection;

// The description given to the service with every protected blob.
inline constexpr char g_szProtectionDescription[] = "Tavrin";

template <class TDataProtection> class CProfileProtector : public CProtector {
public:
    unsigned char* EncryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override;
    // Texts are protected with their terminating NUL.
    unsigned char* EncryptText(const std::string& strText, const std::string& strPassword,
                               int32_t& nOutLength) override;
    std::string EncryptTextToHex(const std::string& strText, const std::string& strPassword) override;
    unsigned char* DecryptBuffer(const unsigned char* pData, int32_t nLength, const std::string& strPassword,
                                 int32_t& nOutLength) override;
    std::string DecryptHexText(const std::string& strHex, const std::string& strPassword) override;
    // False where no data-protection service is bound.
    bool IsAvailable() const override;
};

using CUserProfileProtector = CProfileProtector<CUserDataProtection>;
using CMachineProfileProtector = CProfileProtector<CMachineDataProtection>;

extern template class CProfileProtector<CUserDataProtection>;
extern template class CProfileProtector<CMachineDataProtection>;
