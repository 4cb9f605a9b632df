// SPDX-License-Identifier: MIT
// The ANSI code page on POSIX systems, which have none of their own: it follows the locale variables.
#include "code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets the locale variables for one test and puts the old values back afterwards.
class CLocaleEnvironment {
public:
    CLocaleEnvironment(const char* szLcAll, const char* szLcCtype, const char* szLang) {
        Set("LC_ALL", szLcAll);
        Set("LC_CTYPE", szLcCtype);
        Set("LANG", szLang);
    }
    ~CLocaleEnvironment() {
        for (auto& [strName, strOld] : m_saved) {
            if (strOld)
                setenv(strName.c_str(), strOld->c_str(), 1);
            else
                unsetenv(strName.c_str());
        }
    }

private:
    void Set(const char* szName, const char* szValue) {
        const char* szOld = std::getenv(szName);
        m_saved.emplace_back(szName, szOld ? std::optional<std::string>(szOld) : std::nullopt);
        if (szValue)
            setenv(szName, szValue, 1);
        else
            unsetenv(szName);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(AnsiCodePageTest, TheFirstSetAndNonEmptyVariableWins) {
    {
        CLocaleEnvironment env("ja_JP.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8");
        EXPECT_EQ(AnsiCodePage(), 932);
    }
    {
        CLocaleEnvironment env("", "ru_RU.UTF-8", "el_GR.UTF-8");
        EXPECT_EQ(AnsiCodePage(), 1251);
    }
    {
        CLocaleEnvironment env(nullptr, nullptr, "el_GR.UTF-8");
        EXPECT_EQ(AnsiCodePage(), 1253);
    }
    {
        CLocaleEnvironment env(nullptr, nullptr, nullptr);
        EXPECT_EQ(AnsiCodePage(), 1252);
    }
}

} // namespace
