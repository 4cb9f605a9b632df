// SPDX-License-Identifier: MIT
// unquelm-cli's standard streams where POSIX systems have their own ways: a password file that is a FIFO.
#include "cli_streams_fixture.h"
#include "password_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

// A password file may be a FIFO (a shell's process substitution): it is read once its writer comes,
// and a folder or a missing file is refused with its reason.
TEST_F(CliStreamsTest, APasswordFileThatIsAFifoIsReadWhenItsWriterComes) {
    const std::string strFifo = m_dir.File("pw-fifo");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::ofstream(strFifo) << "secret\r\nnext line\n";
    });
    std::string strLine;
    int nError = -1;
    EXPECT_EQ(ReadPasswordFile(strFifo, strLine, nError), EPasswordLine::Read);
    writer.join();
    EXPECT_EQ(strLine, "secret");
    EXPECT_EQ(nError, 0);
    EXPECT_EQ(ReadPasswordFile(m_dir.Path().string(), strLine, nError), EPasswordLine::Failed);
    EXPECT_EQ(nError, EISDIR);
    EXPECT_EQ(ReadPasswordFile(m_dir.File("missing"), strLine, nError), EPasswordLine::Failed);
    EXPECT_EQ(nError, ENOENT);
}

} // namespace
