// SPDX-License-Identifier: MIT
#include "fuzz_work_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

CFuzzWorkFolder::CFuzzWorkFolder() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "unquelm-fuzz-XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr)
        std::abort();
    m_strRoot = strTemplate;
    std::filesystem::create_directory(m_strRoot + "/out");
    std::filesystem::create_directory(m_strRoot + "/tmp");
    ::setenv("TMPDIR", (m_strRoot + "/tmp").c_str(), 1);
}

CFuzzWorkFolder::~CFuzzWorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_strRoot, error);
}

bool CFuzzWorkFolder::TargetIsEmpty() const {
    return std::filesystem::is_empty(m_strRoot + "/out");
}

void CFuzzWorkFolder::CheckAndClear() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot)) {
        std::string strName = entry.path().filename().string();
        if (strName != "out" && strName != "tmp") {
            std::fprintf(stderr, "written outside the target folder: %s\n", entry.path().c_str());
            std::abort();
        }
    }
    if (!std::filesystem::is_empty(m_strRoot + "/tmp")) {
        std::fprintf(stderr, "a temporary file was left behind\n");
        std::abort();
    }
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/out"))
        std::filesystem::remove_all(entry.path());
}
