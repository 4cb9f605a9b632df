// unquelm-cli info: the facts text, the JSON object and the exit codes.
#include "cli_capture.h"
#include "cli_command.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(CliInfoTest, PrintsTheFactsTextOfACarrier) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.SetMode(2).SetVerifier("AB").SetZipStream();
    writer.AddFile("a.txt", "a").AddFile("b.txt", "bb");
    writer.WriteTo(dir.File("c.png"));
    SCliResult result = RunCapture({"info", dir.File("c.png")});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strOut,
              "Format : PNG\nWidth  : 40\nHeight : 30\nQuelmed:Yes\nCount  : 2\nCompressed: Yes\nEncrypted: Yes\n");
    EXPECT_EQ(result.strErr, "");
}

TEST(CliInfoTest, PrintsOneJsonObjectWithNamesInUtf8) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.gif"));
    writer.SetMode(0xFF).AddFile("docs\\r\xE9sum\xE9 \"1\".txt", "12345");
    writer.WriteTo(dir.File("c.gif"));
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    SCliResult result = RunCapture({"info", "--json", dir.File("c.gif")});
    unsetenv("LC_ALL");
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    std::string strImageLength = std::to_string(writer.Image().size());
    std::string strPayloadSize = std::to_string(writer.BuildPayload().size());
    EXPECT_EQ(result.strOut,
              "{\"path\": \"" + dir.File("c.gif") +
                  "\", \"format\": \"Gif\", \"type\": 2, \"width\": 40, \"height\": 30, "
                  "\"has_payload\": true, \"mode\": -1, \"compressed\": false, \"payload_size\": " +
                  strPayloadSize + ", \"header_length\": 36, \"image_length\": " + strImageLength +
                  ", \"files\": [{\"name\": \"docs\\\\r\xC3\xA9sum\xC3\xA9 \\\"1\\\".txt\", \"size\": 5}]}\n");
}

TEST(CliInfoTest, APathThatIsNotUtf8StaysValidJson) {
    CTempDir dir;
    // a file name in Latin-1 ("caf\xE9"), a stray continuation byte, and a cut-off sequence
    std::string strPath = dir.File("caf\xE9-\x80-\xE2\x82.png");
    WriteFileBytes(strPath, ReadFileBytes(TestDataPath("image.png")));
    SCliResult result = RunCapture({"info", "--json", strPath});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_TRUE(result.strOut.starts_with(
        "{\"path\": \"" + dir.File("caf\xEF\xBF\xBD-\xEF\xBF\xBD-\xEF\xBF\xBD\xEF\xBF\xBD.png") + "\", "))
        << result.strOut;
}

TEST(CliInfoTest, AnImageWithoutPayloadHasNoPayloadFields) {
    SCliResult result = RunCapture({"info", TestDataPath("tga-without-ending"), "--json"});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("\"format\": \"TGA\", \"type\": 7"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("\"has_payload\": false, \"mode\": null"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("\"files\": []}"), std::string::npos) << result.strOut;
}

TEST(CliInfoTest, ANonImageFailsWithAClearMessage) {
    CTempDir dir;
    WriteFileBytes(dir.File("notes.txt"), "just text\n");
    for (const std::string& strPath : {dir.File("notes.txt"), dir.File("missing.png")}) {
        SCliResult result = RunCapture({"info", strPath});
        EXPECT_EQ(result.nExit, 1);
        EXPECT_EQ(result.strOut, "");
        EXPECT_NE(result.strErr.find(strPath), std::string::npos) << result.strErr;
    }
}

TEST(CliInfoTest, AHeaderReadingErrorGoesToStderr) {
    CTempDir dir;
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.bmp"));
    writer.AddFile("a", "1");
    writer.Damage().nFileCount = 4;
    writer.WriteTo(dir.File("c.bmp"));
    SCliResult result = RunCapture({"info", dir.File("c.bmp")});
    EXPECT_EQ(result.nExit, 0);
    EXPECT_EQ(result.strErr, "Error occured during reading the source image\n");
    EXPECT_NE(result.strOut.find("Quelmed:No\n"), std::string::npos);
}

TEST(CliInfoTest, UsageErrorsExitWithTwoAndHelpWithZero) {
    const std::vector<std::vector<std::string>> usageErrors = {
        {}, {"info"}, {"info", "--bogus", "x.png"}, {"info", "a.png", "b.png"}, {"frobnicate"}};
    for (const auto& args : usageErrors) {
        SCliResult result = RunCapture(args);
        EXPECT_EQ(result.nExit, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(result.strErr.find("Usage"), std::string::npos);
    }
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"info", "--help"}}) {
        SCliResult result = RunCapture(args);
        EXPECT_EQ(result.nExit, 0);
        EXPECT_NE(result.strOut.find("Usage: unquelm-cli"), std::string::npos);
    }
}

} // namespace
