// SPDX-License-Identifier: MIT
#include "temp_dir.h"

#include "test_paths.h"

#include <cstdio>
#include <random>
#include <stdexcept>

CTempDir::CTempDir() : CTempDir(std::filesystem::temp_directory_path()) {}

CTempDir::CTempDir(const std::filesystem::path& base) {
    std::random_device random;
    // a folder made under a name nobody has: creating it fails when the name is taken
    for (int nTry = 0; nTry < 100 && m_strPath.empty(); ++nTry) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "unquelm-test-%08x", static_cast<unsigned>(random()));
        if (std::filesystem::create_directory(base / szName)) {
            std::filesystem::permissions(base / szName, std::filesystem::perms::owner_all);
            m_strPath = Utf8Of(base / szName);
        }
    }
    if (m_strPath.empty())
        throw std::runtime_error("no fresh temporary folder");
    m_path = PathOf(m_strPath);
}

CTempDir::~CTempDir() {
    std::error_code error;
    // give back write access to folders a test made read-only, so they can be removed
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
}

std::string TestDataPath(const std::string& strName) {
    return std::string(UNQUELM_TEST_DATA_DIR) + "/" + strName;
}
