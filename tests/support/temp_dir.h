// SPDX-License-Identifier: MIT
// A fresh folder under the system's temporary folder (or another one), removed with everything in it at
// the end. Its paths are UTF-8 with '/' between the parts on every system, as the platform takes them.
#pragma once

#include <filesystem>
#include <string>

class CTempDir {
public:
    CTempDir();
    explicit CTempDir(const std::filesystem::path& base);
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of name inside the folder, as a string.
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
    // The folder with one trailing separator, as the extract page hands it to a run.
    std::string WithSeparator() const { return m_strPath + "/"; }

private:
    std::filesystem::path m_path;
    std::string m_strPath;
};

// The folder of the test data files (tests/data).
std::string TestDataPath(const std::string& strName);
