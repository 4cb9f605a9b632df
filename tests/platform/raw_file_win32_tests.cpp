// SPDX-License-Identifier: MIT
// Raw and output files where Windows has its own ways: the handle a file holds, seen by whether the file
// can be opened by no one else at the same time, and a final name that another program holds open.
#include "raw_file.h"

#include "output_file.h"

#include "payload_writer.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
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

std::set<std::string> NamesIn(const CTempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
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

// Windows refuses to replace a file that someone holds open: a holder that lets go soon (another run
// renaming its own file of that name) is waited for, one that keeps it open fails the file with its
// reason and leaves the old file as it was.
TEST(OutputFileTest, AFinalNameHeldOpenIsReplacedOnceLetGoAndKeptWhileHeld) {
    CTempDir dir;
    const std::string strFinal = dir.File("same.bin");
    for (bool bLetGo : {true, false}) {
        SCOPED_TRACE(bLetGo ? "let go" : "held");
        WriteFileBytes(strFinal, "old");
        HANDLE hHeld =
            ::CreateFileW(PathOf(strFinal).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
        CFolder folder;
        ASSERT_TRUE(folder.Open(dir.Path().string()));
        COutputFile output;
        ASSERT_TRUE(output.CreateIn(folder, "same.bin"));
        ASSERT_TRUE(output.Write("new", 3));
        std::thread holder([&] {
            if (bLetGo) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::CloseHandle(hHeld);
            }
        });
        const bool bClosed = output.Close();
        holder.join();
        if (!bLetGo)
            ::CloseHandle(hHeld);
        EXPECT_EQ(bClosed, bLetGo);
        if (!bLetGo) {
            EXPECT_TRUE(output.LastError() == EACCES || output.LastError() == EBUSY) << output.LastError();
        }
        EXPECT_EQ(ReadFileBytes(strFinal), bLetGo ? "new" : "old");
        EXPECT_EQ(NamesIn(dir), std::set<std::string>{"same.bin"}) << "no unfinished file is left";
    }
}
