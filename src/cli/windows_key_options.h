// SPDX-License-Identifier: MIT
// The options that give unquelm-cli a Windows machine's data-protection keys for payloads protected
// by user or machine profile: key folders, the account's SID, and the secrets, always from files or a
// prompt, never from the command line.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}
class COfflineKeyStore;

class CWindowsKeyOptions {
public:
    // Declares the options on app and empties the fields.
    void Define(CLI::App& app);
    bool Given() const;

    // Reads the secrets' files into pStore (a new key store when null) and returns it; null with a
    // reason when one cannot be read or is no such secret.
    std::shared_ptr<COfflineKeyStore> Load(std::string& strError, std::shared_ptr<COfflineKeyStore> pStore = {}) const;
    // True when no account password or hash was given by file (the prompt may ask for one).
    bool LacksAccountSecret() const {
        return m_strAccountPasswordFile.empty() && m_strAccountHashFile.empty() && m_strAccountSecretsFile.empty();
    }

    // The help text on these options and the exit codes they lead to.
    static const char* const g_szHelp;

private:
    std::vector<std::string> m_keyFolders;
    std::string m_strSid;
    std::string m_strAccountPasswordFile;
    std::string m_strAccountHashFile;
    std::string m_strAccountSecretsFile;
    std::string m_strDpapiSystemFile;
    std::string m_strMasterKeyFile;
    std::string m_strSystemHive;
    std::string m_strSecurityHive;
};

// The prompt for the account password when a user's master key needs it and no file gave it.
inline constexpr char g_szAccountPasswordPrompt[] = "Windows account password: ";
