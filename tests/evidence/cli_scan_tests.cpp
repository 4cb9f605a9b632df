// SPDX-License-Identifier: MIT
// unquelm-cli scan and the items it prints: JSON Lines with the keys of info and where each payload
// lies, the text lines, damaged parts and their exit code, carrier files and folders, and items
// EVIDENCE@ID taken by info, test and extract. The evidence is byte-identical after every command.
#include "cli_capture.h"
#include "dfxml_writer.h"
#include "disk_tools.h"
#include "scan_command.h"

#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"
#include "windows_keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace {

std::vector<nlohmann::json> JsonLines(const std::string& strText) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);)
        lines.push_back(nlohmann::json::parse(strLine));
    return lines;
}

const nlohmann::json* ByFsPath(const std::vector<nlohmann::json>& lines, const std::string& strFsPath) {
    for (const nlohmann::json& line : lines)
        if (line["fs_path"].is_string() && line["fs_path"] == strFsPath)
            return &line;
    return nullptr;
}

CPayloadWriter Carrier(const std::string& strName, const std::string& strData) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.AddFile(strName, strData);
    return writer;
}

std::string Data(size_t nLength, char cSeed) {
    std::string strData(nLength, '\0');
    for (size_t i = 0; i < nLength; ++i)
        strData[i] = static_cast<char>(cSeed + i % 23);
    return strData;
}

class CliScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("mkfs.vfat") || !HaveTool("mcopy") || !HaveTool("sfdisk") || !HaveTool("mke2fs"))
            GTEST_SKIP() << "mkfs.vfat, mtools, sfdisk and mke2fs are needed (scripts/install-deps.sh installs them)";
        // partition 1: FAT with a live and a deleted carrier and one left in free clusters;
        // partition 2: ext4 with a carrier in a folder
        ASSERT_TRUE(MakeFatImage(m_dir.File("p1.img"), 4096,
                                 {{"/pics/live.png", m_live.Build()}, {"/old.png", m_gone.Build()}}, {"/old.png"}));
        PatchFile(m_dir.File("p1.img"), 4096 * 1024 - 32768, m_loose.Build());
        ASSERT_TRUE(MakeExtImage(m_dir.File("p2.img"), 2048, {{"/home/me/ext.png", m_ext.Build()}}));
        ASSERT_TRUE(
            MakeDiskImage(m_strDisk, false, {{m_dir.File("p1.img"), "0c"}, {m_dir.File("p2.img"), "83"}}, &m_offsets));
        m_strDiskSha = FileSha256(m_strDisk);
    }
    void TearDown() override {
        if (!m_strDiskSha.empty()) {
            EXPECT_EQ(FileSha256(m_strDisk), m_strDiskSha) << "the evidence was changed";
        }
    }

    CTempDir m_dir;
    std::string m_strDisk = m_dir.File("disk.img");
    std::string m_strDiskSha;
    std::vector<int64_t> m_offsets;
    CPayloadWriter m_live = Carrier("live.txt", Data(5000, 'a'));
    CPayloadWriter m_gone = Carrier("gone.txt", Data(5000, 'b'));
    CPayloadWriter m_loose = Carrier("loose.txt", Data(3000, 'c'));
    CPayloadWriter m_ext = Carrier("ext.txt", Data(7000, 'd'));
};

TEST_F(CliScanTest, JsonLinesTellEveryPayloadWithWhereItLies) {
    SCliResult result = RunCapture({"scan", "--json", "-j", "2", m_strDisk});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    const std::vector<nlohmann::json> lines = JsonLines(result.strOut);
    ASSERT_EQ(lines.size(), 4u) << result.strOut;

    const nlohmann::json* pLive = ByFsPath(lines, "/pics/live.png");
    ASSERT_NE(pLive, nullptr) << result.strOut;
    const nlohmann::json& live = *pLive;
    EXPECT_EQ(live["schema"], 1);
    EXPECT_EQ(live["path"], m_strDisk + "@" + live["item"].get<std::string>());
    EXPECT_EQ(live["evidence"], m_strDisk);
    EXPECT_EQ(live["status"], "ok");
    EXPECT_EQ(live["format"], "png");
    EXPECT_EQ(live["has_payload"], true);
    EXPECT_EQ(live["files"][0]["name"], "live.txt");
    EXPECT_EQ(live["fs"], "fat");
    EXPECT_EQ(live["deleted"], false);
    EXPECT_EQ(live["location"], "file");
    EXPECT_EQ(live["partition_offset"], m_offsets[0]);
    EXPECT_TRUE(live["mtime"].is_string());
    EXPECT_EQ(live["carrier_sha256"].get<std::string>().size(), 64u);
    const std::string strDisk = ReadFileBytes(m_strDisk);
    const std::string strPayload = m_live.BuildPayload();
    EXPECT_EQ(strDisk.substr(live["payload_offset"].get<size_t>(), strPayload.size()), strPayload);

    // the deleted entry's first character is gone: the file system keeps "_ld.png"
    const nlohmann::json* pGone = ByFsPath(lines, "/_ld.png");
    ASSERT_NE(pGone, nullptr) << result.strOut;
    EXPECT_EQ((*pGone)["deleted"], true);
    EXPECT_EQ((*pGone)["location"], "file");

    const nlohmann::json* pExt = ByFsPath(lines, "/home/me/ext.png");
    ASSERT_NE(pExt, nullptr) << result.strOut;
    EXPECT_EQ((*pExt)["fs"], "ext");
    EXPECT_EQ((*pExt)["partition_offset"], m_offsets[1]);
    EXPECT_EQ(strDisk.substr((*pExt)["payload_offset"].get<size_t>(), m_ext.BuildPayload().size()),
              m_ext.BuildPayload());

    const nlohmann::json& carved = lines.back();
    EXPECT_EQ(carved["fs"], nullptr);
    EXPECT_EQ(carved["fs_path"], nullptr);
    EXPECT_EQ(carved["location"], "unallocated");
    EXPECT_EQ(carved["item"],
              "o" + std::to_string(m_offsets[0] + 4096 * 1024 - 32768) + "+" + std::to_string(m_loose.Build().size()));
    EXPECT_EQ(carved["files"][0]["name"], "loose.txt");
    EXPECT_EQ(carved["image_bytes"], m_loose.Image().size());
}

TEST_F(CliScanTest, TextLinesAndCarvingChoices) {
    SCliResult result = RunCapture({"scan", m_strDisk});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_NE(result.strOut.find(": fat /pics/live.png, payload at byte "), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find(": fat /_ld.png (deleted), payload at byte "), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find(": carved from unallocated space, payload at byte "), std::string::npos);
    EXPECT_NE(result.strOut.find(", 1 hidden file (none)\n"), std::string::npos);

    EXPECT_EQ(JsonLines(RunCapture({"scan", "--json", "--no-carve", m_strDisk}).strOut).size(), 3u);
    EXPECT_EQ(JsonLines(RunCapture({"scan", "--json", "--carve", m_strDisk}).strOut).size(), 4u);
    EXPECT_EQ(RunCapture({"scan", "--carve", "--no-carve", m_strDisk}).nExit, 2);
    EXPECT_EQ(RunCapture({"scan"}).nExit, 2);
}

TEST_F(CliScanTest, DfxmlHoldsTheSameFindings) {
    SKIP_WITHOUT_TOOL("python3");
    const std::string strDfxml = m_dir.File("findings.xml");
    SCliResult result = RunCapture({"scan", "--json", "--dfxml", strDfxml, m_strDisk});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    // the file objects' names (or items), allocation and SHA-256, as an XML parser reads them
    std::string strParsed;
    ASSERT_TRUE(RunTool("python3 -c " +
                            ShellQuote("import sys, xml.etree.ElementTree as E\n"
                                       "d = '{http://www.forensicswiki.org/wiki/Category:Digital_Forensics_XML}'\n"
                                       "u = '{urn:unquelm:scan:1}'\n"
                                       "for f in E.parse(sys.argv[1]).getroot().iter(d + 'fileobject'):\n"
                                       "    print(f.findtext(u + 'item'), f.findtext(d + 'filename'), "
                                       "f.findtext(d + 'alloc'), f.findtext(d + 'hashdigest'))\n") +
                            " " + ShellQuote(strDfxml),
                        &strParsed))
        << strParsed;
    std::string strExpected;
    for (const nlohmann::json& line : JsonLines(result.strOut)) {
        const bool bFile = line["fs_path"].is_string();
        strExpected += line["item"].get<std::string>() + " " +
                       (bFile ? line["fs_path"].get<std::string>().substr(1) : "None") + " " +
                       (bFile ? (line["deleted"] == true ? "0" : "1") : "None") + " " +
                       line["carrier_sha256"].get<std::string>() + "\n";
    }
    EXPECT_EQ(strParsed, strExpected);
    EXPECT_EQ(RunCapture({"scan", "--dfxml", m_dir.File("no/such/folder.xml"), m_strDisk}).nExit, 7);
}

TEST(DfxmlTextTest, MarkupAndWhatXmlCannotHoldAreEscaped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b>&'\"", "a&lt;b&gt;&amp;&apos;&quot;"},
        {"tab\tline\n", "tab\tline\n"},
        {"bell\x07"
         "esc\x1b",
         "bell\xEF\xBF\xBD"
         "esc\xEF\xBF\xBD"},
        {"r\xC3\xA9sum\xE9", "r\xC3\xA9sum\xEF\xBF\xBD"},
    };
    for (const auto& [strText, strXml] : cases)
        EXPECT_EQ(XmlText(strText), strXml) << strText;
}

TEST_F(CliScanTest, OnATerminalAProgressLineIsDrawnAndClearedBeforeEachLine) {
    CScanCommand command;
    command.SetTerminal(true);
    std::ostringstream out, err;
    ASSERT_EQ(command.Run({"--carve", m_strDisk}, out, err), 0);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << "the findings go to stdout, the line to stderr";
    EXPECT_NE(err.str().find("\r\x1b[K" + m_strDisk + ": "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(" MiB (100.0%)"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\x1b[K") << "the line is taken away at the end";

    CScanCommand quiet;
    quiet.SetTerminal(false);
    std::ostringstream quietOut, quietErr;
    ASSERT_EQ(quiet.Run({"--carve", m_strDisk}, quietOut, quietErr), 0);
    EXPECT_EQ(quietErr.str(), "");
    EXPECT_EQ(quietOut.str(), out.str());
}

TEST_F(CliScanTest, ADamagedPartIsNamedAndTheScanGoesOnWithExitFour) {
    PatchFile(m_strDisk, m_offsets[1] + 1024, std::string(1024, '\0'));
    m_strDiskSha = FileSha256(m_strDisk);
    SCliResult result = RunCapture({"scan", "--json", m_strDisk, m_dir.File("missing.img")});
    EXPECT_EQ(result.nExit, 4);
    EXPECT_NE(result.strErr.find("unquelm-cli: " + m_strDisk + ": partition 3 (Linux (0x83)): no file system"),
              std::string::npos)
        << result.strErr;
    EXPECT_NE(result.strErr.find(m_dir.File("missing.img") + ": not a readable image: No such file or directory"),
              std::string::npos)
        << result.strErr;
    const std::vector<nlohmann::json> lines = JsonLines(result.strOut);
    ASSERT_NE(ByFsPath(lines, "/pics/live.png"), nullptr);
    // the ext4 carrier is carved out of the partition that no longer opens
    bool bCarvedExt = false;
    for (const nlohmann::json& line : lines)
        bCarvedExt |= line["files"][0]["name"] == "ext.txt" && line["location"] == "unallocated" &&
                      line["partition_offset"] == m_offsets[1];
    EXPECT_TRUE(bCarvedExt) << result.strOut;
}

TEST_F(CliScanTest, ADiskImageThatEndsWithACarrierIsScannedAsADisk) {
    const std::string strFat = m_dir.File("tail.img");
    ASSERT_TRUE(MakeFatImage(strFat, 1024, {{"/inside.png", m_live.Build()}}));
    // the carrier's bytes after the file system's end, as in an image of a larger device
    WriteFileBytes(strFat, ReadFileBytes(strFat) + std::string(4096, '\0') + m_gone.Build());
    SCliResult result = RunCapture({"scan", "--json", strFat});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    const std::vector<nlohmann::json> lines = JsonLines(result.strOut);
    ASSERT_EQ(lines.size(), 2u) << result.strOut;
    EXPECT_EQ(lines[0]["fs_path"], "/inside.png");
    EXPECT_EQ(lines[1]["location"], "unallocated");
    EXPECT_EQ(lines[1]["files"][0]["name"], "gone.txt");
}

TEST_F(CliScanTest, CarrierFilesAndFoldersAreExaminedAsInfoDoes) {
    m_live.WriteTo(m_dir.File("c.png"));
    std::filesystem::create_directories(m_dir.File("folder/sub"));
    m_ext.WriteTo(m_dir.File("folder/sub/e.png"));
    std::filesystem::copy_file(TestDataPath("image.jpg"), m_dir.File("folder/plain.jpg"));
    SCliResult result =
        RunCapture({"scan", "--json", m_dir.File("c.png"), m_dir.File("folder"), TestDataPath("image.gif")});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    const std::vector<nlohmann::json> lines = JsonLines(result.strOut);
    ASSERT_EQ(lines.size(), 2u) << result.strOut;
    EXPECT_EQ(lines[0]["path"], m_dir.File("c.png"));
    EXPECT_EQ(lines[0]["item"], nullptr);
    EXPECT_EQ(lines[0]["payload_offset"], m_live.Image().size());
    EXPECT_EQ(lines[1]["path"], m_dir.File("folder/sub/e.png"));
}

TEST_F(CliScanTest, ItemsOpenInInfoTestAndExtract) {
    const std::vector<nlohmann::json> lines = JsonLines(RunCapture({"scan", "--json", m_strDisk}).strOut);
    ASSERT_EQ(lines.size(), 4u);
    const std::map<std::string, std::string> hidden = {{"live.txt", Data(5000, 'a')},
                                                       {"gone.txt", Data(5000, 'b')},
                                                       {"loose.txt", Data(3000, 'c')},
                                                       {"ext.txt", Data(7000, 'd')}};
    for (const nlohmann::json& line : lines) {
        const std::string strItem = line["path"];
        SCOPED_TRACE(strItem);
        SCliResult info = RunCapture({"info", "--json", strItem});
        ASSERT_EQ(info.nExit, 0) << info.strErr;
        const nlohmann::json infoJson = nlohmann::json::parse(info.strOut);
        EXPECT_EQ(infoJson["path"], strItem);
        EXPECT_EQ(infoJson["files"], line["files"]);
        EXPECT_EQ(infoJson["file_bytes"], line["file_bytes"]);

        SCliResult test = RunCapture({"test", strItem});
        EXPECT_EQ(test.nExit, 0) << test.strErr;

        const std::string strOut = m_dir.File("out" + std::to_string(&line - lines.data()));
        SCliResult extract = RunCapture({"extract", "--json", "-q", strItem, "-o", strOut});
        ASSERT_EQ(extract.nExit, 0) << extract.strErr;
        const nlohmann::json manifest = nlohmann::json::parse(extract.strOut);
        EXPECT_EQ(manifest["path"], strItem);
        EXPECT_EQ(manifest["item"], line["item"]);
        EXPECT_EQ(manifest["evidence"], m_strDisk);
        EXPECT_EQ(manifest["sha256"], line["carrier_sha256"]);
        const std::string strName = line["files"][0]["name"];
        EXPECT_EQ(ReadFileBytes(strOut + "/" + strName), hidden.at(strName));
    }
}

TEST_F(CliScanTest, RecoverFindsThePasswordOfAnItem) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    std::unique_ptr<CProtector> pProtector(CreateProtector(2));
    writer.SetMode(2).SetProtector(pProtector.get(), "73").AddFile("secret.txt", Data(2000, 's'));
    const std::string strFat = m_dir.File("protected.img");
    ASSERT_TRUE(MakeFatImage(strFat, 1024, {{"/locked.png", writer.Build()}}));
    const std::vector<nlohmann::json> lines = JsonLines(RunCapture({"scan", "--json", strFat}).strOut);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["protection"], "aes");
    SCliResult result = RunCapture({"recover", lines[0]["path"], "--mask", "?d?d", "-q"});
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "73\n");
}

TEST_F(CliScanTest, ItemsThatCannotBeReadAndPathsHoldingAnAt) {
    // an evidence path with '@' in it, and a file whose whole name looks like an item
    const std::string strAtDisk = m_dir.File("case@7.img");
    std::filesystem::copy_file(m_strDisk, strAtDisk);
    const std::vector<nlohmann::json> lines = JsonLines(RunCapture({"scan", "--json", "--no-carve", strAtDisk}).strOut);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(RunCapture({"test", lines[0]["path"]}).nExit, 0);
    m_live.WriteTo(m_dir.File("photo.png@o1+2"));
    EXPECT_EQ(RunCapture({"test", m_dir.File("photo.png@o1+2")}).nExit, 0) << "an existing file is a path";

    SCliResult noFile = RunCapture({"test", m_strDisk + "@v" + std::to_string(m_offsets[0]) + "/i999999"});
    EXPECT_EQ(noFile.nExit, 4);
    EXPECT_NE(noFile.strErr.find("@v" + std::to_string(m_offsets[0]) + "/i999999: "), std::string::npos)
        << noFile.strErr;
    EXPECT_EQ(RunCapture({"test", m_strDisk + "@o0+99999999999"}).nExit, 4);
    EXPECT_EQ(RunCapture({"info", m_strDisk + "@x12"}).nExit, 4) << "no ID: a missing path";
    SCliResult clean = RunCapture({"clean", lines[0]["path"]});
    EXPECT_EQ(clean.nExit, 2);
    EXPECT_NE(clean.strErr.find("never written"), std::string::npos) << clean.strErr;
}

// A Windows installation inside the evidence: the account's and the machine's master key files and
// the hives, where Windows keeps them, open the payloads of the profile modes with no key copied by
// hand; the account's password comes from --account-secrets.
// The same on FAT (made with mtools) and on NTFS (through an ntfs-3g mount, where the test runs as root).
class CliScanWindowsKeysTest : public ::testing::TestWithParam<bool> {
protected:
    bool Ntfs() const { return GetParam(); }

    void SetUp() override {
        if (Ntfs() && !CanMountNtfs())
            GTEST_SKIP() << "an NTFS image with folders needs ntfs-3g, FUSE and root";
        if (!Ntfs() && (!HaveTool("mkfs.vfat") || !HaveTool("mcopy")))
            GTEST_SKIP() << "mkfs.vfat and mtools are needed (scripts/install-deps.sh installs them)";
        m_keys.WriteHives(m_dir.File("SYSTEM"), m_dir.File("SECURITY"));
        const std::string strUserKeys = "/Users/alice/AppData/Roaming/Microsoft/Protect/" +
                                        std::string(CWindowsKeys::g_szSid) + "/" + m_keys.MasterKeyGuid(3);
        const std::string strMachineKeys = "/Windows/System32/Microsoft/Protect/S-1-5-18/" + m_keys.MasterKeyGuid(4);
        CPayloadWriter user = Carrier("user.txt", "the account's notes");
        CPayloadWriter machine = Carrier("machine.txt", "the machine's notes");
        const std::vector<SDiskFile> files = {
            {"/Users/alice/Pictures/user.png", m_keys.BuildCarrier(user, 3, "payload pw")},
            {strUserKeys, ReadFileBytes(m_keys.MasterKeyPath(3))},
            {strMachineKeys, ReadFileBytes(m_keys.MasterKeyPath(4))},
            {"/Windows/System32/config/SYSTEM", ReadFileBytes(m_dir.File("SYSTEM"))},
            {"/Windows/System32/config/SECURITY", ReadFileBytes(m_dir.File("SECURITY"))},
            {"/machine.png", m_keys.BuildCarrier(machine, 4, "payload pw")}};
        ASSERT_TRUE(Ntfs() ? MakeNtfsImageWithFolders(m_strDisk, 16384, files) : MakeFatImage(m_strDisk, 4096, files));
        WriteFileBytes(m_strSecrets, "# the accounts of the machine\nS-1-5-21-1-2-3-500:not this one\n" +
                                         std::string(CWindowsKeys::g_szSid) + ":" + CWindowsKeys::g_szAccountPassword +
                                         "\n");
        WriteFileBytes(m_strPassword, "payload pw\n");
    }

    CTempDir m_dir;
    CWindowsKeys m_keys;
    std::string m_strDisk = m_dir.File("windows.img");
    std::string m_strSecrets = m_dir.File("secrets.txt");
    std::string m_strPassword = m_dir.File("password.txt");
};

TEST_P(CliScanWindowsKeysTest, ScanTellsWhetherTheKeysInTheImageOpenEachPayload) {
    const std::string strDiskSha = FileSha256(m_strDisk);
    for (bool bSecrets : {false, true}) {
        SCOPED_TRACE(bSecrets ? "with the account's password" : "without it");
        std::vector<std::string> args = {"scan", "--json", m_strDisk};
        if (bSecrets)
            args.insert(args.end(), {"--account-secrets", m_strSecrets});
        SCliResult result = RunCapture(args);
        ASSERT_EQ(result.nExit, 0) << result.strErr;
        const std::vector<nlohmann::json> lines = JsonLines(result.strOut);
        ASSERT_EQ(lines.size(), 2u) << result.strOut;
        const nlohmann::json* pUser = ByFsPath(lines, "/Users/alice/Pictures/user.png");
        const nlohmann::json* pMachine = ByFsPath(lines, "/machine.png");
        ASSERT_TRUE(pUser != nullptr && pMachine != nullptr) << result.strOut;
        EXPECT_EQ((*pUser)["protection"], "user_profile");
        EXPECT_EQ((*pUser)["masterkey_guid"], m_keys.MasterKeyGuid(3));
        EXPECT_EQ((*pUser)["keys_hold_masterkey"], true);
        EXPECT_EQ((*pUser)["keys_open_masterkey"], bSecrets);
        EXPECT_EQ((*pMachine)["masterkey_guid"], m_keys.MasterKeyGuid(4));
        EXPECT_EQ((*pMachine)["keys_open_masterkey"], true) << "the hives in the image hold DPAPI_SYSTEM";
    }
    EXPECT_NE(RunCapture({"scan", m_strDisk, "--account-secrets", m_strSecrets}).strOut.find("found and opened"),
              std::string::npos);

    const std::vector<nlohmann::json> lines = JsonLines(RunCapture({"scan", "--json", m_strDisk}).strOut);
    for (const nlohmann::json& line : lines) {
        const std::string strItem = line["path"];
        const bool bUser = line["protection"] == "user_profile";
        SCOPED_TRACE(strItem);
        const std::string strOut = m_dir.File(bUser ? "user-out" : "machine-out");
        std::vector<std::string> args = {"extract", "-q", strItem, "-o", strOut, "--password-file", m_strPassword};
        SCliResult withoutSecret = RunCapture(args);
        if (bUser) {
            EXPECT_EQ(withoutSecret.nExit, 8) << withoutSecret.strErr;
            args.insert(args.end(), {"--account-secrets", m_strSecrets});
            SCliResult extract = RunCapture(args);
            ASSERT_EQ(extract.nExit, 0) << extract.strErr;
            EXPECT_EQ(ReadFileBytes(strOut + "/user.txt"), "the account's notes");
        } else {
            ASSERT_EQ(withoutSecret.nExit, 0) << withoutSecret.strErr;
            EXPECT_EQ(ReadFileBytes(strOut + "/machine.txt"), "the machine's notes");
        }
    }
    SCliResult badSecrets = RunCapture({"scan", m_strDisk, "--account-secrets", m_strPassword});
    EXPECT_EQ(badSecrets.nExit, 2);
    EXPECT_NE(badSecrets.strErr.find("line 1 is not SID:SECRET"), std::string::npos) << badSecrets.strErr;
    EXPECT_EQ(FileSha256(m_strDisk), strDiskSha);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CliScanWindowsKeysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ntfs" : "Fat"; });

} // namespace
