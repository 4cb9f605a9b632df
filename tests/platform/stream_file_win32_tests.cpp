// SPDX-License-Identifier: MIT
// Stream files where Windows has its own ways: a pipe whose reader is gone.
#include "stream_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>

TEST(StreamFileTest, AWriteToAClosedPipeFailsWithItsReason) {
    HANDLE hRead = nullptr, hWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&hRead, &hWrite, nullptr, 0));
    ::CloseHandle(hRead);
    HANDLE hSaved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_TRUE(::SetStdHandle(STD_OUTPUT_HANDLE, hWrite));
    CStreamFile output(EStandardStream::Output);
    const bool bWritten = output.Write("report", 6);
    const int nError = output.LastError();
    ::SetStdHandle(STD_OUTPUT_HANDLE, hSaved);
    ::CloseHandle(hWrite);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(nError, EPIPE);
}
