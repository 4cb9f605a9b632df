// SPDX-License-Identifier: MIT
#include "temp_dir.h"

#include <cstdlib>
#include <stdexcept>

CTempDir::CTempDir() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "unquelm-test-XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = strTemplate;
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
