// SPDX-License-Identifier: MIT
// The settings a run reads from Windows: the temporary folder from TMP (GetTempPathW), the ANSI code
// page of the process (GetACP) and the Windows naming rules, unless the caller gives its own.
#include "file_name_rules.h"
#include "quelm_project.h"

#include "scoped_env.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace {

TEST(RunConfigTest, TheRunTakesTheSystemsTemporaryFolderCodePageAndNamingRulesUnlessTheCallerGivesItsOwn) {
    CTempDir dir;
    CQuelmProject project;
    {
        CScopedEnv tmp("TMP", dir.Path().string().c_str());
        const CRunConfig config = project.RunInputs().config;
        EXPECT_TRUE(std::filesystem::equivalent(PathOf(config.strTempFolder), dir.Path())) << config.strTempFolder;
        EXPECT_EQ(config.nCodePage, static_cast<int>(::GetACP()));
        EXPECT_EQ(config.eNameRules, ENameRules::Windows);
        EXPECT_TRUE(CQuelmProject::MakeTempName(config.strTempFolder).starts_with(config.strTempFolder));
    }
    project.m_runConfig = CRunConfig{"C:/given", 1251, ENameRules::Posix};
    EXPECT_EQ(project.RunInputs().config.strTempFolder, "C:/given");
    EXPECT_EQ(project.RunInputs().config.nCodePage, 1251);
    EXPECT_EQ(project.RunInputs().config.eNameRules, ENameRules::Posix);
}

} // namespace
