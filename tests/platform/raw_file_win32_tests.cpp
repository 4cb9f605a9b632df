// SPDX-License-Identifier: MIT
// Raw files where Windows has its own ways: the handle a file holds, seen by whether the file can be
// opened by no one else at the same time.
#include "raw_file.h"

#include "payload_writer.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

namespace {

// True when some handle has the file open: an open that shares nothing then fails.
bool IsOpenSomewhere(const std::string& strPath) {
    HANDLE hFile = ::CreateFileW(PathOf(strPath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(hFile);
    return false;
}

} // namespace

TEST(RawFileTest, ClosesWhenMovedAndDestroyed) {
    CTempDir dir;
    const std::string strFirst = dir.File("first.bin");
    const std::string strSecond = dir.File("second.bin");
    WriteFileBytes(strFirst, "abc");
    WriteFileBytes(strSecond, "def");
    {
        CRawFile first;
        ASSERT_TRUE(first.OpenForReading(strFirst));
        EXPECT_TRUE(IsOpenSomewhere(strFirst));
        CRawFile second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_TRUE(second.IsOpen());
        EXPECT_TRUE(IsOpenSomewhere(strFirst)) << "the move hands the one handle on";
        second.Close();
        EXPECT_FALSE(second.IsOpen());
        EXPECT_FALSE(IsOpenSomewhere(strFirst));
        ASSERT_TRUE(second.OpenForReading(strFirst));
        CRawFile third;
        ASSERT_TRUE(third.OpenForReading(strSecond));
        third = std::move(second);
        EXPECT_FALSE(IsOpenSomewhere(strSecond)) << "assignment closes what the target held";
        EXPECT_TRUE(IsOpenSomewhere(strFirst));
        char aBuffer[3] = {};
        EXPECT_TRUE(third.ReadExact(aBuffer, 3));
        EXPECT_EQ(std::string(aBuffer, 3), "abc");
    }
    EXPECT_FALSE(IsOpenSomewhere(strFirst)) << "destruction closes the file";
}
