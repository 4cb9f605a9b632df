// SPDX-License-Identifier: MIT
// unquelm-cli info where POSIX systems have their own ways: FIFOs, file modes, symbolic links, names with
// a line end in them and names that are no UTF-8.
#include "cli_capture.h"
#include "cli_command.h"
#include "info_command.h"
#include "report_lines.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder with carriers, plain images, non-images, a FIFO, an unreadable file, a link and a name that
// is not UTF-8, walked recursively on several threads: one line per file, sorted, nothing blocks.
TEST(CliInfoTest, JsonLinesOverAFolderKeepTheOrderAndReportEveryFile) {
    // Builds the tree under scan/; the names start with letters a to h so the expected sort order
    // is easy to read, and sub/ checks that -r descends.
    CTempDir dir;
    std::filesystem::create_directory(dir.File("scan"));
    std::filesystem::create_directory(dir.File("scan/sub"));
    auto file = [&](const std::string& strName) { return dir.File("scan/" + strName); };
    CPayloadWriter::FromImageFile(TestDataPath("image.png")).AddFile("x.txt", "xx").WriteTo(file("a-carrier.png"));
    WriteFileBytes(file("b-plain.jpg"), ReadFileBytes(TestDataPath("image.jpg")));
    WriteFileBytes(file("c-notes.txt"), "just text\n");
    // Opening a FIFO for reading would wait for a writer; the run finishing at all shows the
    // walker does not block on it, and its record calls it not a regular file.
    ASSERT_EQ(::mkfifo(file("d-fifo").c_str(), 0600), 0);
    // The lone byte in this name is not valid UTF-8, so the JSON record cannot carry the name as
    // it stands.
    WriteFileBytes(file("e-caf\xE9.bmp"), ReadFileBytes(TestDataPath("image.bmp")));
    // The symbolic link to the carrier gets no record of its own in the expected list below.
    std::filesystem::create_symlink(file("a-carrier.png"), file("f-link.png"));
    CPayloadWriter::FromImageFile(TestDataPath("image.gif")).AddFile("y", "y").WriteTo(file("sub/g.gif"));
    // Permission bits do not stop root, so the unreadable file and its expected record exist only
    // when running as another user.
    const bool bCanLockOut = ::geteuid() != 0; // root reads anything
    if (bCanLockOut) {
        WriteFileBytes(file("h-locked.png"), ReadFileBytes(TestDataPath("image.png")));
        ::chmod(file("h-locked.png").c_str(), 0);
    }

    // Three worker threads and recursion, yet the records must come out in name order.
    SCliResult result = RunCapture({"info", "--json", "-r", "-j", "3", dir.File("scan")});
    EXPECT_EQ(result.nExit, 4) << "a FIFO and a text file are no readable images";
    std::vector<std::string> lines = Lines(result.strOut);
    // Each entry is the start of a record after the opening of the path field; for the non-UTF-8
    // name the path field holds a substitute sequence where the stray byte was, and path_hex comes
    // next.
    std::vector<std::string> expected = {
        file("a-carrier.png") + "\", \"status\": \"ok\"",
        file("b-plain.jpg") + "\", \"status\": \"ok\"",
        file("c-notes.txt") + "\", \"status\": \"ok\"",
        file("d-fifo") + "\", \"status\": \"unreadable\", \"error\": \"not a readable image: not a regular file\"",
        file("e-caf\xEF\xBF\xBD.bmp") + "\", \"path_hex\": \"",
    };
    // The locked file sorts after e-caf and before sub/g.gif (h comes before s), so it is appended
    // here, and only when it was created.
    if (bCanLockOut)
        expected.push_back(file("h-locked.png") + "\", \"status\": \"unreadable\", \"error\": \"not a readable "
                                                  "image: Permission denied\"");
    expected.push_back(file("sub/g.gif") + "\", \"status\": \"ok\"");
    ASSERT_EQ(lines.size(), expected.size()) << result.strOut;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Every record starts with schema 1 and the path and ends by closing the files array,
        // unreadable ones included.
        EXPECT_TRUE(lines[i].starts_with("{\"schema\": 1, \"path\": \"" + expected[i])) << lines[i];
        EXPECT_TRUE(lines[i].ends_with("]}")) << lines[i];
    }
    EXPECT_TRUE(Has(lines[0], "\"has_payload\": true") && Has(lines[0], "{\"name\": \"x.txt\", \"size\": 2}"));
    EXPECT_TRUE(Has(lines[1], "\"format\": \"jpeg\"") && Has(lines[1], "\"has_payload\": false"));
    EXPECT_TRUE(Has(lines[2], "\"format\": null") && Has(lines[2], "\"has_payload\": false"));
    // Builds the exact path bytes as two lowercase hex digits each; iterating as unsigned char
    // keeps bytes above 0x7F from being sign-extended into eight digits by %02x.
    std::string strHex;
    for (unsigned char c : file("e-caf\xE9.bmp")) {
        char sz[3];
        std::snprintf(sz, sizeof sz, "%02x", c);
        strHex += sz;
    }
    EXPECT_TRUE(Has(lines[4], "\"path_hex\": \"" + strHex + "\", \"status\": \"ok\"")) << lines[4];
    // In JSON mode the failures live only in the records, so stderr stays empty.
    EXPECT_EQ(result.strErr, "");
}

TEST(CliInfoTest, ManyPathsFromAListInOrder) {
    CTempDir dir;
    std::string strImage = TestDataPath("image.png");
    std::string strMissing = dir.File("missing.png");
    // A name holding a line end, which a newline-separated list could not carry; hence -0 below.
    std::string strCarrier = dir.File("with\nline end.png");
    CPayloadWriter::FromImageFile(strImage).AddFile("z", "z").WriteTo(strCarrier);

    // NUL-separated on standard input, after the paths given
    std::istringstream in(strCarrier + std::string(1, '\0') + strMissing + std::string(1, '\0'));
    // The stream stands in for standard input and is read when --files-from names "-".
    CInfoCommand command(in);
    std::ostringstream out, err;
    // The path given on the command line is reported first, then the listed ones in the order
    // read; the missing file makes the exit code 4.
    int nExit = command.Run({"--json", "-0", "--files-from", "-", strImage}, out, err);
    EXPECT_EQ(nExit, 4);
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_TRUE(Has(lines[0], "\"path\": \"" + strImage + "\", \"status\": \"ok\""));
    // Inside JSON the line end is written as the escape \n, so the record stays on one line.
    EXPECT_TRUE(Has(lines[1], "with\\nline end.png\", \"status\": \"ok\"")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"status\": \"unreadable\", \"error\": \"not a readable image: No such file"));

    // the text form: failures are lines on stderr with the name escaped
    SCliResult result = RunCapture({"info", strCarrier, strMissing, dir.Path().string()});
    EXPECT_EQ(result.nExit, 4);
    // The text form writes the line end in the name as \x0A.
    EXPECT_TRUE(result.strOut.starts_with("File   : " + dir.File("with\\x0Aline end.png") + "\n")) << result.strOut;
    // Each failure is one stderr line with the program name, the path and the reason; a directory
    // is refused just like a missing file.
    EXPECT_EQ(result.strErr, "unquelm-cli: " + strMissing + ": not a readable image: No such file or directory\n" +
                                 "unquelm-cli: " + dir.Path().string() + ": not a readable image: Is a directory\n");
}

} // namespace
