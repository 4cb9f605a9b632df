// SPDX-License-Identifier: MIT
// unquelm-cli info: the facts text, JSON Lines over many files and folders, and the exit codes.
#include "cli_capture.h"
#include "cli_command.h"
#include "info_command.h"

#include "report_lines.h"

#include "payload_writer.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

TEST(CliInfoTest, PrintsTheFactsTextOfACarrierWithItsFiles) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    // Mode 2 with a verifier is expected to show as "Encrypted: Yes (aes)" next to "Compressed:
    // No".
    writer.SetMode(2).SetVerifier("AB");
    // The second name holds the control byte 0x1B; the expected text shows it as the four
    // characters \x1B, so a name never reaches the output as a raw control byte.
    writer.AddFile("a.txt", "a").AddFile("b\x1b[2J.txt", "bb");
    writer.WriteTo(dir.File("c.png"));
    SCliResult result = RunCapture({"info", dir.File("c.png")});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // Width and height are those of the test image; each entry line is indented by two blanks and
    // gives its byte count, and the report ends with an empty line.
    EXPECT_EQ(result.strOut, "File   : " + dir.File("c.png") +
                                 "\nFormat : PNG\nWidth  : 40\nHeight : 30\nQuelmed:Yes\nCount  : 2\nCompressed: "
                                 "No\nEncrypted: Yes (aes)\n  a.txt  1 bytes\n  b\\x1B[2J.txt  2 bytes\n\n");
    EXPECT_EQ(result.strErr, "");
}

TEST(CliInfoTest, PrintsOneJsonLineWithNamesInUtf8) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.gif"));
    // The name holds a literal backslash, two bytes that are not UTF-8 and double quotes; mode
    // 0xFF is expected to appear as -1 with protection "unknown".
    writer.SetMode(0xFF).AddFile("docs\\r\xE9sum\xE9 \"1\".txt", "12345");
    writer.WriteTo(dir.File("c.gif"));
    // A locale is set for the run, and the expected line below stays exactly the same under it.
    CScopedEnv locale("LC_ALL", "fr_FR.UTF-8");
    SCliResult result = RunCapture({"info", "--json", dir.File("c.gif")});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    // The three sizes are taken from the writer (the image alone, the payload alone, the whole
    // written file), so the test hard-codes none of them.
    std::string strImageLength = std::to_string(writer.Image().size());
    std::string strPayloadSize = std::to_string(writer.BuildPayload().size());
    std::string strFileLength = std::to_string(writer.Build().size());
    // JSON doubles the backslash, escapes the quotes and writes each of the two non-UTF-8 bytes as
    // a two-byte UTF-8 sequence.
    EXPECT_EQ(result.strOut, "{\"schema\": 1, \"path\": \"" + dir.File("c.gif") +
                                 "\", \"status\": \"ok\", \"file_bytes\": " + strFileLength +
                                 ", \"format\": \"gif\", \"width\": 40, \"height\": 30, \"image_bytes\": " +
                                 strImageLength + ", \"has_payload\": true, \"payload_bytes\": " + strPayloadSize +
                                 ", \"mode\": -1, \"protection\": \"unknown\", \"compressed\": false, \"files\": "
                                 "[{\"name\": \"docs\\\\r\xC3\xA9sum\xC3\xA9 \\\"1\\\".txt\", \"size\": 5}]}\n");
}

TEST(CliInfoTest, APayloadAfterBytesThatAreNoImageIsStillFound) {
    CTempDir dir;
    // The carrier is 300 bytes of 'x' in no image format, yet the payload appended after them is
    // still found.
    CPayloadWriter writer(std::string(300, 'x'));
    writer.SetMode(1).SetVerifier("00").AddFile("a.txt", "alpha");
    writer.WriteTo(dir.File("junk.bin"));
    SCliResult result = RunCapture({"info", "--json", dir.File("junk.bin")});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    // Without an image, format, width, height and image_bytes are null while file_bytes still
    // counts the whole file.
    EXPECT_TRUE(Has(result.strOut, "\"status\": \"ok\", \"file_bytes\": " + std::to_string(writer.Build().size()) +
                                       ", \"format\": null, \"width\": null, \"height\": null, \"image_bytes\": null, "
                                       "\"has_payload\": true"))
        << result.strOut;
    // Mode 1 with verifier "00" is expected to report protection "des".
    EXPECT_TRUE(Has(result.strOut, "\"protection\": \"des\""));
    EXPECT_TRUE(Has(result.strOut, "\"files\": [{\"name\": \"a.txt\", \"size\": 5}]"));
}

// A folder of carriers, plain images, a text file and a name outside ASCII, walked recursively on several
// threads: one line per file, sorted.
TEST(CliInfoTest, JsonLinesOverAFolderKeepTheOrderOfTheNames) {
    CTempDir dir;
    std::filesystem::create_directory(dir.File("scan"));
    std::filesystem::create_directory(dir.File("scan/sub"));
    auto file = [&](const std::string& strName) { return dir.File("scan/" + strName); };
    CPayloadWriter::FromImageFile(TestDataPath("image.png")).AddFile("x.txt", "xx").WriteTo(file("a-carrier.png"));
    WriteFileBytes(file("b-plain.jpg"), ReadFileBytes(TestDataPath("image.jpg")));
    WriteFileBytes(file("c-notes.txt"), "just text\n");
    // This name is valid UTF-8, so the path field carries it unchanged.
    WriteFileBytes(file("d-caf\xC3\xA9.bmp"), ReadFileBytes(TestDataPath("image.bmp")));
    CPayloadWriter::FromImageFile(TestDataPath("image.gif")).AddFile("y", "y").WriteTo(file("sub/g.gif"));

    // Three worker threads and recursion into sub/; the records must still come out sorted.
    SCliResult result = RunCapture({"info", "--json", "-r", "-j", "3", dir.File("scan")});
    EXPECT_EQ(result.nExit, 4) << "a text file is no readable image";
    std::vector<std::string> lines = Lines(result.strOut);
    // The order is by name, top-level files a to d and then sub/g.gif, whatever order the threads
    // finish in.
    const std::vector<std::string> expected = {file("a-carrier.png"), file("b-plain.jpg"), file("c-notes.txt"),
                                               file("d-caf\xC3\xA9.bmp"), file("sub/g.gif")};
    ASSERT_EQ(lines.size(), expected.size()) << result.strOut;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Even the text file has status ok: it is read with format null, and it is still what
        // pushes the exit code to 4.
        EXPECT_TRUE(lines[i].starts_with("{\"schema\": 1, \"path\": \"" + expected[i] + "\", \"status\": \"ok\""))
            << lines[i];
        EXPECT_TRUE(lines[i].ends_with("]}")) << lines[i];
    }
    EXPECT_TRUE(Has(lines[0], "\"has_payload\": true") && Has(lines[0], "{\"name\": \"x.txt\", \"size\": 2}"));
    EXPECT_TRUE(Has(lines[1], "\"format\": \"jpeg\"") && Has(lines[1], "\"has_payload\": false"));
    EXPECT_TRUE(Has(lines[2], "\"format\": null") && Has(lines[2], "\"has_payload\": false"));
    EXPECT_TRUE(Has(lines[3], "\"format\": \"bmp\""));
    EXPECT_EQ(result.strErr, "");
}

TEST(CliInfoTest, PathsFromANulSeparatedListAfterThePathsGivenInOrder) {
    CTempDir dir;
    std::string strImage = TestDataPath("image.png");
    std::string strMissing = dir.File("missing.png");
    std::string strCarrier = dir.File("with blank.png");
    CPayloadWriter::FromImageFile(strImage).AddFile("z", "z").WriteTo(strCarrier);

    // Two NUL-terminated entries: the carrier, whose name holds a blank, and a file that does not
    // exist.
    std::istringstream in(strCarrier + std::string(1, '\0') + strMissing + std::string(1, '\0'));
    CInfoCommand command(in);
    std::ostringstream out, err;
    // The path given on the command line is reported first, then the listed paths in the order
    // they were read.
    EXPECT_EQ(command.Run({"--json", "-0", "--files-from", "-", strImage}, out, err), 4);
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_TRUE(Has(lines[0], "\"path\": \"" + strImage + "\", \"status\": \"ok\""));
    EXPECT_TRUE(Has(lines[1], "\"path\": \"" + strCarrier + "\", \"status\": \"ok\"")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"status\": \"unreadable\", \"error\": \"not a readable image: No such file"));

    // In the text form the missing file and the directory each give one line on stderr and exit
    // code 4, while the carrier is described on stdout.
    SCliResult result = RunCapture({"info", strCarrier, strMissing, dir.Path().string()});
    EXPECT_EQ(result.nExit, 4);
    EXPECT_TRUE(result.strOut.starts_with("File   : " + strCarrier + "\n")) << result.strOut;
    EXPECT_EQ(result.strErr, "unquelm-cli: " + strMissing + ": not a readable image: No such file or directory\n" +
                                 "unquelm-cli: " + dir.Path().string() + ": not a readable image: Is a directory\n");
}

// A payload whose header cannot be decoded is reported as damaged: a line on stderr, and in JSON the
// status `damaged` with the reason; the image in front of it is still described.
TEST(CliInfoTest, AHeaderThatFailsToDecodeIsReportedAsDamaged) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.bmp"));
    writer.AddFile("a", "1");
    // The header now claims four file entries while only one was written, so decoding runs past
    // the header's end at entry 2.
    writer.Damage().nFileCount = 4;
    writer.WriteTo(dir.File("c.bmp"));
    const std::string strReason = "the payload header is damaged: file entry 2 of 4 runs past the header's end";
    SCliResult result = RunCapture({"info", dir.File("c.bmp")});
    // A damaged payload does not count as a failure: the exit code stays 0 while the reason goes
    // to stderr.
    EXPECT_EQ(result.nExit, 0);
    EXPECT_EQ(result.strErr, "unquelm-cli: " + dir.File("c.bmp") + ": " + strReason + "\n");
    // The image itself is still described, as one that carries no payload.
    EXPECT_NE(result.strOut.find("Quelmed:No\n"), std::string::npos);

    result = RunCapture({"info", "--json", dir.File("c.bmp"), TestDataPath("image.png")});
    std::vector<std::string> lines = Lines(result.strOut);
    ASSERT_EQ(lines.size(), 2u) << result.strOut;
    // In JSON the status is damaged with the same reason, and file_bytes and the image facts
    // follow it.
    EXPECT_TRUE(Has(lines[0], "\"status\": \"damaged\", \"error\": \"" + strReason + "\", \"file_bytes\"")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"format\": \"bmp\"")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"has_payload\": false, \"payload_bytes\": null")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"status\": \"ok\", \"file_bytes\"")) << "the next file is not touched: " << lines[1];
}

TEST(CliInfoTest, UsageErrorsVersionAndHelp) {
    const std::vector<std::vector<std::string>> usageErrors = {
        {}, {"info"}, {"info", "--bogus", "x.png"}, {"info", "-j", "0", "x.png"}, {"frobnicate"}, {"help", "nope"}};
    for (const auto& args : usageErrors) {
        SCliResult result = RunCapture(args);
        EXPECT_EQ(result.nExit, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(result.strErr.find("unquelm-cli"), std::string::npos);
        EXPECT_EQ(result.strOut, "");
    }
    // Help asked for by --help, by help with a command name or by -h goes to stdout with exit 0,
    // and every such text includes the exit-code table with its line for code 8.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"info", "--help"}, {"help", "extract"}, {"test", "-h"}, {"clean", "--help"}}) {
        SCliResult result = RunCapture(args);
        EXPECT_EQ(result.nExit, 0);
        EXPECT_NE(result.strOut.find("Usage: unquelm-cli"), std::string::npos) << result.strOut;
        EXPECT_NE(result.strOut.find("  8    protection not available here"), std::string::npos) << result.strOut;
    }
    SCliResult version = RunCapture({"--version"});
    EXPECT_EQ(version.nExit, 0);
    // UNQUELM_TEST_VERSION is pasted in as a string literal, so the expected line is built at
    // compile time.
    EXPECT_EQ(version.strOut, "unquelm-cli " UNQUELM_TEST_VERSION "\n");
    // -- ends the options: a file named like one is examined
    SCliResult dashed = RunCapture({"info", "--json", "--", "--json"});
    // No file named --json exists, so it is reported as unreadable and the exit code is 4.
    EXPECT_EQ(dashed.nExit, 4);
    EXPECT_TRUE(Has(dashed.strOut, "\"path\": \"--json\", \"status\": \"unreadable\""));
    // --opt=value
    EXPECT_EQ(RunCapture({"info", "--jobs=2", TestDataPath("image.png")}).nExit, 0);
}

} // namespace
