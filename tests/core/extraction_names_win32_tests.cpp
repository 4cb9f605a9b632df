// SPDX-License-Identifier: MIT
// Short names of Windows file systems: Windows gives a long name a short one of its own making
// (PROGRA~1.TXT on NTFS, a hashed one such as PROG~SZT.TXT on Wine's drives); a stored name equal to the
// short name of another file in the target never reaches that file, whatever the form of the payload.
#include "extraction_fixture.h"
#include "test_paths.h"

#include <windows.h>

#include <string>

namespace {

using ShortNameTest = ExtractionTest;

// The short name the system gave the file, or its own name when it gave none.
std::string ShortNameOf(const std::string& strPath) {
    wchar_t szShort[MAX_PATH] = L"";
    const DWORD nLength = ::GetShortPathNameW(PathOf(strPath).c_str(), szShort, MAX_PATH);
    if (nLength == 0 || nLength >= MAX_PATH)
        return Utf8Of(PathOf(strPath).filename());
    return Utf8Of(std::filesystem::path(szShort).filename());
}

TEST_F(ShortNameTest, TheSystemsOwnShortNameOfAnotherFileNeverReachesIt) {
    for (int nForm = 0; nForm < 3; ++nForm) {
        const bool bZip = nForm == 2;
        SCOPED_TRACE(nForm == 0 ? "streams" : nForm == 1 ? "streams, paths kept" : "zip");
        std::filesystem::remove_all(Target());
        std::filesystem::create_directory(Target());
        WriteFileBytes(Out("Program data.txt"), "kept");
        const std::string strShort = ShortNameOf(Out("Program data.txt"));
        if (strShort == "Program data.txt")
            GTEST_SKIP() << "this file system gives files no short names";
        CPayloadWriter writer(Image());
        writer.AddFile(strShort, bZip ? "" : "hidden").AddFile("next.txt", bZip ? "" : "next");
        if (bZip)
            writer.SetZipStream(MakeZip({{strShort, "hidden", false}, {"next.txt", "next", false}}));
        Prepare(writer);
        m_project.m_runConfig->eNameRules = ENameRules::Windows;
        m_project.m_runOptions.bKeepPaths = nForm == 1;

        EXPECT_EQ(bZip ? m_project.ExtractCompressed(nullptr, &m_window) : m_project.ExtractStreams(nullptr, &m_window),
                  1);

        ASSERT_EQ(m_project.m_arrRunFiles.size(), 2u);
        EXPECT_EQ(m_project.m_arrRunFiles[0].strName, strShort);
        EXPECT_EQ(m_project.m_arrRunFiles[0].eSkipped, ESkipReason::ShortNameAlias) << strShort;
        EXPECT_EQ(ReadFileBytes(Out("Program data.txt")), "kept");
        EXPECT_EQ(ReadFileBytes(Out("next.txt")), "next");
        EXPECT_EQ(Names(Target()), (std::set<std::string>{"Program data.txt", "next.txt"}));
    }
}

} // namespace
