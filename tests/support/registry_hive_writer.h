// SPDX-License-Identifier: MIT
// Builds small registry hive files for tests: keys with class names and values, laid out as one bin
// of cells the way Windows writes them, so that the hive reader (hivex) and the class-name reading on
// top of it can be tried on a whole SYSTEM or SECURITY hive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRegistryHiveWriter {
public:
    CRegistryHiveWriter();

    // Paths are key names below the root separated by '\\'; keys on the way are made.
    void SetClass(const std::string& strPath, const std::string& strClass);
    // An empty name is the key's default value. Types as in the registry (3 binary, 4 DWORD).
    void SetValue(const std::string& strPath, const std::string& strName, const std::string& strData,
                  uint32_t nType = 3);

    std::string Build() const;

private:
    struct SValue {
        std::string strName;
        std::string strData;
        uint32_t nType;
    };
    struct SKey {
        std::string strName;
        std::string strClass;
        std::vector<SValue> values;
        std::vector<std::size_t> children;
    };

    std::size_t KeyAt(const std::string& strPath);
    uint32_t WriteKey(std::string& strBin, std::size_t nKey, uint32_t nParent) const;

    std::vector<SKey> m_keys;
};

// The SYSTEM and SECURITY hives of a machine with this boot key (16 bytes), LSA key (32 bytes) and
// DPAPI_SYSTEM secret (its 44 stored bytes).
struct SMachineHives {
    std::string strSystem;
    std::string strSecurity;
};
SMachineHives MakeMachineHives(const std::string& strBootKey, const std::string& strLsaKey,
                               const std::string& strDpapiSystem);
