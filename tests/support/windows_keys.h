// SPDX-License-Identifier: MIT
// A Windows machine's copied data-protection keys in a temporary folder, laid out as on its disk:
// Protect\<SID>\<GUID> for an account and Protect\S-1-5-18\<GUID> for the machine, with the account
// password and DPAPI_SYSTEM secret that open them. Carriers of the profile modes are protected under
// these keys by the test writer of the service.
#pragma once

#include "temp_dir.h"

#include <memory>
#include <string>

class CPayloadWriter;
class COfflineKeyStore;

class CWindowsKeys {
public:
    static constexpr char g_szSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";
    static constexpr char g_szAccountPassword[] = "Winter2024!";

    CWindowsKeys();

    std::string ProtectFolder() const { return m_dir.File("Protect"); }
    std::string UserFolder() const { return m_dir.File(std::string("Protect/") + g_szSid); }
    std::string SystemFolder() const { return m_dir.File("Protect/S-1-5-18"); }
    // The master key file a carrier of the mode is protected under (3: the account's, 4: the machine's).
    std::string MasterKeyPath(int nMode) const;
    const std::string& MasterKeyGuid(int nMode) const { return nMode == 4 ? m_strMachineGuid : m_strUserGuid; }
    // The DPAPI_SYSTEM secret as hex of its stored value; the decrypted master keys as GUID:HEX lines.
    std::string DpapiSystemHex() const;
    std::string MasterKeyLines() const;

    // Writes the machine's SYSTEM and SECURITY hives, holding its DPAPI_SYSTEM secret.
    void WriteHives(const std::string& strSystemPath, const std::string& strSecurityPath) const;

    // The carrier's bytes, the writer's chunks and verifier protected with the mode's provider under the
    // mode's master key.
    std::string BuildCarrier(CPayloadWriter& writer, int nMode, const std::string& strPassword) const;

    // A key store holding the folders and both secrets.
    std::shared_ptr<COfflineKeyStore> Store() const;

private:
    CTempDir m_dir;
    std::string m_strUserGuid;
    std::string m_strUserKey;
    std::string m_strMachineGuid;
    std::string m_strMachineKey;
    std::string m_strDpapiSystem;
};
