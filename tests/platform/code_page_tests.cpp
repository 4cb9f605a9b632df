// SPDX-License-Identifier: MIT
#include "code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets the locale variables for one test and puts the old values back afterwards.
class CLocaleEnvironment {
public:
    // Each variable's old value is saved before it is changed, so the destructor can put it back.
    // A null argument unsets the variable for the test instead of setting it, which lets a test
    // model "not set" apart from "set but empty".
    CLocaleEnvironment(const char* szLcAll, const char* szLcCtype, const char* szLang) {
        Set("LC_ALL", szLcAll);
        Set("LC_CTYPE", szLcCtype);
        Set("LANG", szLang);
    }
    // Restores each variable saved by Set. One that had no value before the test is unset again
    // rather than left holding an empty string.
    ~CLocaleEnvironment() {
        for (auto& [strName, strOld] : m_saved) {
            if (strOld)
                setenv(strName.c_str(), strOld->c_str(), 1);
            else
                unsetenv(strName.c_str());
        }
    }

private:
    // The old value is copied into a std::string before setenv or unsetenv runs, because the
    // pointer getenv returned may not stay valid once the same variable changes. When getenv finds
    // no value, nullopt is stored.
    void Set(const char* szName, const char* szValue) {
        const char* szOld = std::getenv(szName);
        m_saved.emplace_back(szName, szOld ? std::optional<std::string>(szOld) : std::nullopt);
        if (szValue)
            setenv(szName, szValue, 1);
        else
            unsetenv(szName);
    }
    // One entry per Set call, in call order: the variable's name and its value before the test, or
    // nullopt when it had none.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// One row of the parameter table: the locale string handed to CodePageForLocale and the code page
// it must return.
struct SLocaleRow {
    const char* szLocale;
    int nCodePage;
};

class CodePageForLocaleTest : public testing::TestWithParam<SLocaleRow> {};

// The locale string is streamed into the failure message so a failing row can be told apart among
// the instantiated cases.
TEST_P(CodePageForLocaleTest, MapsTheLanguageToItsWindowsCodePage) {
    EXPECT_EQ(CodePageForLocale(GetParam().szLocale), GetParam().nCodePage) << GetParam().szLocale;
}

// The charset suffix and modifier never change the expected number here: ru_RU.UTF-8 and uk_UA
// both give 1251, and sr_RS@latin gives 1251 too. Among the Chinese locales the territory decides:
// CN and SG give 936, while TW and HK give 950. C, POSIX and C.UTF-8 expect 1252, the same as the
// western languages.
INSTANTIATE_TEST_SUITE_P(
    LocaleTable, CodePageForLocaleTest,
    testing::Values(SLocaleRow{"ja_JP.UTF-8", 932}, SLocaleRow{"zh_CN.UTF-8", 936}, SLocaleRow{"zh_SG", 936},
                    SLocaleRow{"zh_TW.Big5", 950}, SLocaleRow{"zh_HK.UTF-8", 950}, SLocaleRow{"ko_KR.UTF-8", 949},
                    SLocaleRow{"th_TH", 874}, SLocaleRow{"cs_CZ.UTF-8", 1250}, SLocaleRow{"hu_HU", 1250},
                    SLocaleRow{"pl_PL.UTF-8", 1250}, SLocaleRow{"ro_RO", 1250}, SLocaleRow{"sk_SK", 1250},
                    SLocaleRow{"sl_SI", 1250}, SLocaleRow{"hr_HR", 1250}, SLocaleRow{"sq_AL", 1250},
                    SLocaleRow{"ru_RU.UTF-8", 1251}, SLocaleRow{"uk_UA", 1251}, SLocaleRow{"bg_BG", 1251},
                    SLocaleRow{"be_BY", 1251}, SLocaleRow{"mk_MK", 1251}, SLocaleRow{"sr_RS@latin", 1251},
                    SLocaleRow{"el_GR.UTF-8", 1253}, SLocaleRow{"tr_TR", 1254}, SLocaleRow{"az_AZ", 1254},
                    SLocaleRow{"he_IL", 1255}, SLocaleRow{"ar_EG.UTF-8", 1256}, SLocaleRow{"fa_IR", 1256},
                    SLocaleRow{"ur_PK", 1256}, SLocaleRow{"et_EE", 1257}, SLocaleRow{"lv_LV", 1257},
                    SLocaleRow{"lt_LT", 1257}, SLocaleRow{"vi_VN", 1258}, SLocaleRow{"C", 1252},
                    SLocaleRow{"POSIX", 1252}, SLocaleRow{"en_US.UTF-8", 1252}, SLocaleRow{"de_DE", 1252},
                    SLocaleRow{"fr_FR.UTF-8", 1252}, SLocaleRow{"es_ES", 1252}, SLocaleRow{"C.UTF-8", 1252}));

// The variables are tried in the order LC_ALL, LC_CTYPE, LANG. In the first case LC_ALL decides
// and gives 932. With no variable set at all, the result is 1252.
TEST(AnsiCodePageTest, TheFirstSetAndNonEmptyVariableWins) {
    {
        CLocaleEnvironment env("ja_JP.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8");
        EXPECT_EQ(AnsiCodePage(), 932);
    }
    {
        // An empty LC_ALL counts as not set, so LC_CTYPE decides and gives 1251.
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

// Every row is checked in both directions, so for these characters each conversion undoes the
// other.
TEST(AnsiConversionTest, RoundTripsTheCharactersOfEachCodePage) {
    struct SRow {
        int nCodePage;
        std::string strAnsi;
        std::string strUtf8;
    };
    // In the 932 row, a double-byte character whose trailing byte is 0x5C comes before an ASCII
    // suffix. The conversion must therefore take the pair as one character.
    const SRow rows[] = {
        {1252, "p\xE4sswort \x80", "p\xC3\xA4sswort \xE2\x82\xAC"},                             // ä, €
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}, // Привет
        {932, "\x95\x5C.txt", "\xE8\xA1\xA8.txt"},             // 表: second byte is 0x5C
        {936, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"}, // 中文
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AnsiToUtf8(row.strAnsi, row.nCodePage), row.strUtf8) << row.nCodePage;
        EXPECT_EQ(Utf8ToAnsi(row.strUtf8, row.nCodePage), row.strAnsi) << row.nCodePage;
    }
}

// Each unmappable or invalid sequence becomes exactly one '?', however many bytes it spans. That
// is three bytes in the first case, four in the second and one in the third.
TEST(AnsiConversionTest, ACharacterTheCodePageLacksBecomesAQuestionMark) {
    // The literal is split so that the "b" is not read as one more hex digit of the \xAD escape.
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD"
                         "b",
                         1252),
              "a?b");                                       // 中 is not in 1252
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80!", 1251), "?!"); // an emoji is in no ANSI code page
    EXPECT_EQ(Utf8ToAnsi("x\xFFy", 1252), "x?y");           // a stray byte is not UTF-8
}

TEST(AnsiConversionTest, AnUndefinedByteKeepsItsNumber) {
    // 0x81 is undefined in 1252; Windows shows it as U+0081
    EXPECT_EQ(AnsiToUtf8("a\x81", 1252), "a\xC2\x81");
}

TEST(AnsiConversionTest, AConverterThatStepsOverABadCharacterDoesNotRunPastTheText) {
    // glibc's CP949 reports A2 E8 as no character after consuming both bytes; a stored name ending so
    // must convert within its own bytes
    for (const std::string strAnsi : {"a\xA2\xE8", "\xA2\xE8"}) {
        // The size check bounds the result at twice the input, for example six bytes for the
        // three-byte input.
        const std::string strUtf8 = AnsiToUtf8(strAnsi, 949);
        EXPECT_LE(strUtf8.size(), 2 * strAnsi.size());
        // Every byte before the final pair must come through unchanged. For the three-byte input
        // that is "a"; for the two-byte input it is nothing.
        EXPECT_EQ(strUtf8.substr(0, strAnsi.size() - 2), strAnsi.substr(0, strAnsi.size() - 2));
    }
}

// A separator counts only as a whole character. In a double-byte code page, a lead byte takes the
// next byte with it, even when that byte is 0x5C.
TEST(LastSeparatorTest, WalksCharactersNotBytes) {
    struct SRow {
        std::string strName;
        int nCodePage;
        std::string strLastPart;
    };
    // Backslash and slash both count as separators. A name that ends in a separator has an empty
    // last part.
    const SRow rows[] = {
        {"plain.txt", 1252, "plain.txt"},
        {"folder\\sub\\file.txt", 1252, "file.txt"},
        {"folder/sub/file.txt", 1252, "file.txt"},
        {"mixed\\a/b.txt", 1252, "b.txt"},
        {"ends\\", 1252, ""},
        {"..\\..\\up.txt", 1252, "up.txt"},
        // 0x95 0x5C is one Shift-JIS character: its second byte is no separator
        {"\x95\x5C.txt", 932, "\x95\x5C.txt"},
        {"dir\\\x95\x5C", 932, "\x95\x5C"},
        // the same bytes in 1252 are two characters, the second a backslash
        {"\x95\x5C.txt", 1252, ".txt"},
        {"\x81\x5C\\\xA4\x5C", 950, "\xA4\x5C"},
        {"\xB0\x5C/x", 936, "x"},
        {"\xB0\x5C", 949, "\xB0\x5C"},
    };
    // Traced for the 950 row: the pair 81 5C is one character, the next backslash is a real
    // separator, and the pair A4 5C after it is the last part.
    for (const auto& row : rows)
        EXPECT_EQ(LastPathPart(row.strName, row.nCodePage), row.strLastPart) << row.strName << " in " << row.nCodePage;
    // FindLastSeparator gives the byte index of the last separator, or npos when there is none. In
    // "a\\b/c" the slash sits at index 3.
    EXPECT_EQ(FindLastSeparator("abc", 1252), std::string::npos);
    EXPECT_EQ(FindLastSeparator("a\\b/c", 1252), 3u);
}

TEST(LastSeparatorTest, ALeadByteAtTheEndTakesNothing) {
    // The trailing lead byte has no byte to pair with. It does not reach past the string, and the
    // last part is that lone byte.
    EXPECT_EQ(LastPathPart("a\\\x95", 932), "\x95");
}

// The true cases differ only in letter case. The false ones differ in a digit or in length:
// "RT509" is not equal to the longer string it begins.
TEST(EqualsNoCaseTest, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(EqualsNoCase("RT5093", "rt5093"));
    EXPECT_TRUE(EqualsNoCase("Rt5093", "RT5093"));
    EXPECT_FALSE(EqualsNoCase("RT5093", "RT5094"));
    EXPECT_FALSE(EqualsNoCase("RT509", "RT5093"));
}

} // namespace
