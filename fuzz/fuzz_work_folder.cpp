// SPDX-License-Identifier: MIT
#include "fuzz_work_folder.h"

#include "scoped_env.h"
#include "test_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

CFuzzWorkFolder::CFuzzWorkFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    // Random names are tried up to 100 times; create_directory returns false for a folder that
    // already exists, so a name already taken is skipped.
    for (int nTry = 0; nTry < 100 && m_strRoot.empty(); ++nTry) {
        const std::filesystem::path folder = base / ("unquelm-fuzz-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder))
            m_strRoot = Utf8Of(folder);
    }
    if (m_strRoot.empty())
        std::abort();
    // CheckAndClear accepts only these two names in the root: out is the run's target and tmp
    // holds its temporary files.
    std::filesystem::create_directory(m_strRoot + "/out");
    std::filesystem::create_directory(m_strRoot + "/tmp");
    // Pointing the temporary-folder variable inside the root is what lets CheckAndClear see a
    // temporary file a run leaves behind.
    SetEnvironmentValue(TempFolderVariable(), (m_strRoot + "/tmp").c_str());
}

CFuzzWorkFolder::~CFuzzWorkFolder() {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_strRoot, error);
}

bool CFuzzWorkFolder::TargetIsEmpty() const {
    return std::filesystem::is_empty(m_strRoot + "/out");
}

void CFuzzWorkFolder::CheckAndClear() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot)) {
        std::string strName = entry.path().filename().string();
        if (strName != "out" && strName != "tmp") {
            std::fprintf(stderr, "written outside the target folder: %s\n", entry.path().string().c_str());
            std::abort();
        }
    }
    if (!std::filesystem::is_empty(m_strRoot + "/tmp")) {
        std::fprintf(stderr, "a temporary file was left behind\n");
        std::abort();
    }
    // Only out is emptied here; tmp is already empty, or the check above has aborted.
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/out"))
        std::filesystem::remove_all(entry.path());
}
