// SPDX-License-Identifier: MIT
// Raw files where Windows has its own ways: the handles a file holds.
#include "raw_file.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

namespace {

// The number of handles the process has open.
DWORD OpenHandles() {
    DWORD nCount = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &nCount);
    return nCount;
}

} // namespace

TEST(RawFileTest, ClosesWhenMovedAndDestroyed) {
    CTempDir dir;
    WriteFileBytes(dir.File("f.bin"), "abc");
    const DWORD nBefore = OpenHandles();
    {
        CRawFile first;
        ASSERT_TRUE(first.OpenForReading(dir.File("f.bin")));
        const DWORD nOpen = OpenHandles();
        ASSERT_GT(nOpen, nBefore);
        CRawFile second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_TRUE(second.IsOpen());
        EXPECT_EQ(OpenHandles(), nOpen) << "the move hands the one handle on";
        second.Close();
        EXPECT_FALSE(second.IsOpen());
        EXPECT_EQ(OpenHandles(), nBefore);
        ASSERT_TRUE(second.OpenForReading(dir.File("f.bin")));
        CRawFile third;
        ASSERT_TRUE(third.OpenForReading(dir.File("f.bin")));
        third = std::move(second);
        EXPECT_EQ(OpenHandles(), nOpen) << "assignment closes what the target held";
    }
    EXPECT_EQ(OpenHandles(), nBefore) << "destruction closes the file";
}
