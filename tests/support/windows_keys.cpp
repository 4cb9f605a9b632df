// SPDX-License-Identifier: MIT
#include "windows_keys.h"

#include "account_secrets.h"
#include "dpapi_algorithms.h"
#include "dpapi_writer.h"
#include "offline_key_store.h"
#include "payload_writer.h"
#include "protector.h"
#include "registry_hive_writer.h"

#include <filesystem>

namespace fs = std::filesystem;

// The DPAPI_SYSTEM value is the four bytes 1, 0, 0, 0 followed by the first 40 bytes of a random
// key, 44 bytes in all.
CWindowsKeys::CWindowsKeys()
    : m_strUserGuid(RandomGuid()), m_strUserKey(RandomMasterKey()), m_strMachineGuid(RandomGuid()),
      m_strMachineKey(RandomMasterKey()),
      m_strDpapiSystem(std::string("\1\0\0\0", 4) + RandomMasterKey().substr(0, 40)) {
    SDpapiSystem system;
    // Its machine part is the key that protects the machine's master key file below.
    DpapiSystemFromBytes(m_strDpapiSystem, system);
    fs::create_directories(UserFolder());
    fs::create_directories(SystemFolder());
    // The account's master key file is protected under the pre-key made from the SHA-1 of the
    // account password and the SID.
    WriteFileBytes(MasterKeyPath(3),
                   MakeMasterKeyFile(m_strUserGuid, m_strUserKey,
                                     UserPreKey(AccountSecretFromPassword(g_szAccountPassword).strSha1, g_szSid)));
    WriteFileBytes(MasterKeyPath(4), MakeMasterKeyFile(m_strMachineGuid, m_strMachineKey, system.strMachine));
}

std::string CWindowsKeys::MasterKeyPath(int nMode) const {
    // Every mode other than 4 gets the account's key file.
    return nMode == 4 ? SystemFolder() + "/" + m_strMachineGuid : UserFolder() + "/" + m_strUserGuid;
}

std::string CWindowsKeys::DpapiSystemHex() const {
    return EncodeHex(m_strDpapiSystem);
}

std::string CWindowsKeys::MasterKeyLines() const {
    return m_strUserGuid + ":" + EncodeHex(m_strUserKey) + "\n" + m_strMachineGuid + ":" + EncodeHex(m_strMachineKey) +
           "\n";
}

std::string CWindowsKeys::BuildCarrier(CPayloadWriter& writer, int nMode, const std::string& strPassword) const {
    // The service object lives until the function returns, so it is in place for the whole of
    // Build.
    CDpapiWriterService service(MasterKeyGuid(nMode), nMode == 4 ? m_strMachineKey : m_strUserKey);
    std::unique_ptr<CProtector> pProvider(CreateProtector(nMode));
    writer.SetMode(static_cast<uint8_t>(nMode)).SetProtector(pProvider.get(), strPassword);
    std::string strCarrier = writer.Build();
    // Clears the protector before pProvider is destroyed at return, so the writer keeps no pointer
    // to a freed provider.
    writer.SetProtector(nullptr, {});
    return strCarrier;
}

std::shared_ptr<COfflineKeyStore> CWindowsKeys::Store() const {
    auto pStore = std::make_shared<COfflineKeyStore>();
    // The Protect folder holds both the SID folder and the S-1-5-18 folder.
    pStore->AddKeyFolder(ProtectFolder());
    pStore->AddAccountSecret(AccountSecretFromPassword(g_szAccountPassword));
    SDpapiSystem system;
    DpapiSystemFromBytes(m_strDpapiSystem, system);
    pStore->SetDpapiSystem(system);
    return pStore;
}

void CWindowsKeys::WriteHives(const std::string& strSystemPath, const std::string& strSecurityPath) const {
    // The boot key (16 bytes) and the LSA key (32 bytes) are new random values on each call; only
    // the DPAPI_SYSTEM secret matches the one Store gives.
    SMachineHives hives =
        MakeMachineHives(RandomMasterKey().substr(0, 16), RandomMasterKey().substr(0, 32), m_strDpapiSystem);
    WriteFileBytes(strSystemPath, hives.strSystem);
    WriteFileBytes(strSecurityPath, hives.strSecurity);
}
