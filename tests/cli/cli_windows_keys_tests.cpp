// SPDX-License-Identifier: MIT
// unquelm-cli on payloads protected by user or machine profile, opened with a Windows machine's copied
// keys: every command, the right keys, each wrong or missing one, and damage to the blobs and keys.
#include "cli_capture.h"
#include "cli_command.h"

#include "account_secrets.h"
#include "dpapi_algorithms.h"
#include "fake_data_protection.h"
#include "non_regular_file.h"
#include "payload_writer.h"
#include "temp_dir.h"
#include "windows_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test runs once per profile mode and gets a fresh temporary folder and a fresh set of copied
// Windows keys, so a test may damage the carrier or a master key file without touching another
// test. Carrier must run before Extract, since Extract reads Image() and nothing else in the
// fixture writes it.
class CliWindowsKeysTest : public testing::TestWithParam<int> {
protected:
    // The mode under test is 3 for the user profile and 4 for the machine profile, as ModeName
    // names them. KeyOptions treats every mode other than 3 as the machine profile.
    int Mode() const { return GetParam(); }

    // Writes the image with two hidden files, protected under Mode() with "payload pw", the
    // password Extract passes by default, and returns its path. Each call rewrites the same
    // Image() path, so a later call undoes damage done to an earlier carrier.
    std::string Carrier(bool bZip = false) {
        CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
        writer.SetChunkSizes({9, 4096})
            .AddFile("notes.txt", "notes of the analyst")
            .AddFile("big.bin", std::string(6000, 'b'));
        if (bZip)
            writer.SetZipStream();
        WriteFileBytes(Image(), m_keys.BuildCarrier(writer, Mode(), "payload pw"));
        return Image();
    }
    std::string Image() const { return m_dir.File("carrier.png"); }
    // With no name this is the output folder with a trailing slash. That is what -o gets and what
    // the tests remove between runs.
    std::string Out(const std::string& strName = {}) const { return m_dir.File("out") + "/" + strName; }
    // A secret file; files of other contents get other names, so a table of cases can hold several.
    std::string Secret(const std::string& strName, const std::string& strText) const {
        // The hash of the text goes into the name, so Secret("bad", "0102") and Secret("bad",
        // "zz") become two files. The same name with the same text writes the same path again with
        // the same bytes.
        const std::string strPath = m_dir.File(strName + "-" + std::to_string(std::hash<std::string>{}(strText)));
        WriteFileBytes(strPath, strText);
        return strPath;
    }
    // The options that open the mode's master key from the Protect folder.
    std::vector<std::string> KeyOptions(const std::string& strAccountPassword = CWindowsKeys::g_szAccountPassword,
                                        std::string strDpapiSystemHex = {}) const {
        // An empty hex means the real DPAPI_SYSTEM value, so only a caller that wants a wrong
        // machine secret passes one.
        if (strDpapiSystemHex.empty())
            strDpapiSystemHex = m_keys.DpapiSystemHex();
        // For the user profile this gives the Protect folder with the account password, written
        // with a trailing newline that the tool must drop. For the machine profile it gives the
        // System folder with the DPAPI_SYSTEM hex and no newline. Each mode reads only one of the
        // two secrets, so KeyOptions("Summer2024!", strOtherSystem) is wrong in both modes.
        if (Mode() == 3)
            return {"--windows-keys", m_keys.ProtectFolder(), "--account-password-file",
                    Secret("account", strAccountPassword + "\n")};
        return {"--windows-keys", m_keys.SystemFolder(), "--dpapi-system-file", Secret("system", strDpapiSystemHex)};
    }
    // Runs extract quietly into Out() with the payload password in a file, followed by the key
    // options. An empty keyOptions runs with no keys at all.
    SCliResult Extract(const std::vector<std::string>& keyOptions, const std::string& strPassword = "payload pw") {
        std::vector<std::string> args = {
            "extract", Image(), "-o", Out(), "-q", "--password-file", Secret("payload", strPassword + "\n")};
        args.insert(args.end(), keyOptions.begin(), keyOptions.end());
        return RunCapture(args);
    }

    CTempDir m_dir;
    CWindowsKeys m_keys;
    CUnboundDataProtection m_unbound; // as on Linux
};

// Out() is emptied before each pass, so the zip pass cannot succeed on files that the streams pass
// left behind.
TEST_P(CliWindowsKeysTest, CopiedKeysExtractStreamsAndZip) {
    for (bool bZip : {false, true}) {
        SCOPED_TRACE(bZip ? "zip" : "streams");
        std::filesystem::remove_all(Out());
        Carrier(bZip);
        SCliResult result = Extract(KeyOptions());
        EXPECT_EQ(result.nExit, g_nExitSuccess) << result.strErr;
        EXPECT_EQ(ReadFileBytes(Out("notes.txt")), "notes of the analyst");
        EXPECT_EQ(ReadFileBytes(Out("big.bin")), std::string(6000, 'b'));
    }
}

// Each way must open the same carrier on its own. The master key lines file starts with a '#' line
// that the tool has to pass over.
TEST_P(CliWindowsKeysTest, OtherWaysToGiveTheKeys) {
    Carrier();
    const std::string strGuid = m_keys.MasterKeyGuid(Mode());
    std::vector<std::vector<std::string>> ways = {
        {"--masterkey-file", Secret("lines", "# dumped\n" + m_keys.MasterKeyLines())},
    };
    // The user profile ways are the user's own folder with a CRLF-ended password, a folder whose
    // name carries no SID so that --sid supplies it, and the hex SHA-1 of the password in place of
    // the password.
    if (Mode() == 3) {
        // the key's own folder; a folder not named after the SID with the SID given; the password's hash
        const std::string strLoose = m_dir.File("loose");
        std::filesystem::create_directories(strLoose);
        // The copy is named by the GUID alone, which is the only thing that lets the tool match it
        // to the blob's master key.
        std::filesystem::copy_file(m_keys.MasterKeyPath(3), strLoose + "/" + strGuid);
        const std::string strSha1 = EncodeHex(AccountSecretFromPassword(CWindowsKeys::g_szAccountPassword).strSha1);
        ways.push_back({"--windows-keys", m_keys.UserFolder(), "--account-password-file",
                        Secret("account", std::string(CWindowsKeys::g_szAccountPassword) + "\r\n")});
        ways.push_back({"--windows-keys", strLoose, "--sid", CWindowsKeys::g_szSid, "--account-password-file",
                        Secret("account", CWindowsKeys::g_szAccountPassword)});
        ways.push_back({"--windows-keys", m_keys.ProtectFolder(), "--account-hash-file", Secret("hash", strSha1)});
    } else {
        const std::string strHex = m_keys.DpapiSystemHex();
        // the hives, where the build reads them
        if (UNQUELM_TEST_READS_HIVES) {
            m_keys.WriteHives(m_dir.File("SYSTEM"), m_dir.File("SECURITY"));
            ways.push_back({"--windows-keys", m_keys.SystemFolder(), "--system-hive", m_dir.File("SYSTEM"),
                            "--security-hive", m_dir.File("SECURITY")});
        }
        // This way gives the Protect folder instead of the System folder, with the secret in a
        // printed two-line form. Hex characters 8 to 47 of the value (bytes 4 to 23) are the
        // machine key, and everything from character 48 (byte 24) on is the user key, each written
        // after 0x. The first 8 characters (4 bytes) hold the version.
        ways.push_back({"--windows-keys", m_keys.ProtectFolder(), "--dpapi-system-file",
                        Secret("printed", "dpapi_machinekey:0x" + strHex.substr(8, 40) + "\ndpapi_userkey:0x" +
                                              strHex.substr(48) + "\n")});
        // the secret's value as the LSA stores it (version 1, then the two halves), raw
        std::string strRaw;
        // ASSERT ends the test here if the hex does not decode, before any way is tried.
        ASSERT_TRUE(DecodeHex(strHex, strRaw));
        ways.push_back({"--windows-keys", m_keys.SystemFolder(), "--dpapi-system-file", Secret("raw", strRaw)});
    }
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0] + " " + way[1]);
        std::filesystem::remove_all(Out());
        SCliResult result = Extract(way);
        EXPECT_EQ(result.nExit, g_nExitSuccess) << result.strErr;
        EXPECT_EQ(ReadFileBytes(Out("notes.txt")), "notes of the analyst");
    }
}

// Every refusal must leave notes.txt unwritten and print a reason naming what failed. Out() is not
// cleared between cases, so a case that wrote the file would also fail every later case.
TEST_P(CliWindowsKeysTest, RefusalsTellWhatIsWrong) {
    Carrier();
    const std::string strGuid = m_keys.MasterKeyGuid(Mode());
    // another DPAPI_SYSTEM secret: both halves changed
    std::string strOtherSystem = m_keys.DpapiSystemHex();
    // Hex characters 8 and 48 are the first of the machine half and the first of the user half. A
    // '0' becomes '1' and any other character becomes '0', so each character differs from the real
    // one whatever it was.
    for (std::size_t nAt : {8, 48})
        strOtherSystem[nAt] = strOtherSystem[nAt] == '0' ? '1' : '0';
    // The folder exists but holds no master key, so the refusal is about the missing key, not a
    // missing folder.
    const std::string strEmpty = m_dir.File("empty-keys");
    std::filesystem::create_directories(strEmpty);
    struct SCase {
        const char* szName;
        std::vector<std::string> keyOptions;
        std::string strPassword;
        int nExit;
        std::string strMessage;
    };
    // The wrong payload password "payload px" goes with the right keys, so its distinct exit code
    // shows that the master key opened and only the payload password failed. The "master key not
    // there" case expects a message about the folder lacking the GUID in both modes, whatever
    // secret is given.
    const SCase cases[] = {
        {"no keys", {}, "payload pw", g_nExitProtectionUnavailable, "with its keys"},
        {"wrong account secret", KeyOptions("Summer2024!", strOtherSystem), "payload pw", g_nExitProtectionUnavailable,
         "master key " + strGuid},
        {"wrong payload password", KeyOptions(), "payload px", g_nExitWrongPassword, "wrong password"},
        {"master key not there",
         {"--windows-keys", strEmpty, "--account-password-file", Secret("a", "x")},
         "payload pw",
         g_nExitProtectionUnavailable,
         "holds master key " + strGuid},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        SCliResult result = Extract(c.keyOptions, c.strPassword);
        EXPECT_EQ(result.nExit, c.nExit) << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << result.strErr;
        EXPECT_FALSE(std::filesystem::exists(Out("notes.txt")));
    }
}

// This test applies three damages in turn. Out() keeps files from earlier steps, so only the first
// step checks what was written.
TEST_P(CliWindowsKeysTest, DamagedBlobsAndKeyFiles) {
    // a chunk's blob changed in its signature: that file is damaged, the other one is written
    std::string strCarrier = ReadFileBytes(Carrier());
    // Flips the low bit of the byte just before the last 11. The cut tests take length - 11 as the
    // end of the streams, so this is the last byte of the streams. The expectations place it in
    // big.bin's data while notes.txt still comes out whole.
    strCarrier[strCarrier.size() - 11 - 1] ^= 1;
    WriteFileBytes(Image(), strCarrier);
    SCliResult chunk = Extract(KeyOptions());
    EXPECT_EQ(chunk.nExit, g_nExitDamaged) << chunk.strErr;
    EXPECT_NE(chunk.strErr.find("big.bin"), std::string::npos) << chunk.strErr;
    EXPECT_EQ(ReadFileBytes(Out("notes.txt")), "notes of the analyst");

    // the verifier no blob of the service (its version changed)
    strCarrier = ReadFileBytes(Carrier());
    // The carrier is rebuilt first, so the bit flipped above is gone. The searched text must be
    // present or the test stops, and setting its second character to '2' is the version change
    // named above.
    std::size_t nAt = strCarrier.find("01000000D08C9DDF");
    ASSERT_NE(nAt, std::string::npos);
    strCarrier[nAt + 1] = '2';
    WriteFileBytes(Image(), strCarrier);
    SCliResult verifier = Extract(KeyOptions());
    EXPECT_EQ(verifier.nExit, g_nExitDamaged) << verifier.strErr;
    EXPECT_NE(verifier.strErr.find("no data-protection blob"), std::string::npos) << verifier.strErr;

    // the master key file cut short
    Carrier();
    std::string strKeyFile = ReadFileBytes(m_keys.MasterKeyPath(Mode()));
    WriteFileBytes(m_keys.MasterKeyPath(Mode()), strKeyFile.substr(0, 140));
    SCliResult key = Extract(KeyOptions());
    EXPECT_EQ(key.nExit, g_nExitProtectionUnavailable) << key.strErr;
    EXPECT_NE(key.strErr.find("master key file is damaged"), std::string::npos) << key.strErr;
    EXPECT_NE(key.strErr.find(m_keys.MasterKeyPath(Mode())), std::string::npos) << key.strErr;
}

// test and clean take the same arguments. test must list notes.txt on stdout, and clean must put
// back exactly the bytes of the original image. This password file has no trailing newline, unlike
// the one Extract writes.
TEST_P(CliWindowsKeysTest, TestAndCleanWithTheKeys) {
    Carrier();
    std::vector<std::string> args = {"test", Image(), "--password-file", Secret("payload", "payload pw")};
    std::vector<std::string> keys = KeyOptions();
    args.insert(args.end(), keys.begin(), keys.end());
    SCliResult tested = RunCapture(args);
    EXPECT_EQ(tested.nExit, g_nExitSuccess) << tested.strErr;
    EXPECT_NE(tested.strOut.find("notes.txt"), std::string::npos);

    // Only the command changes, so clean uses the same password and keys that test just accepted.
    args[0] = "clean";
    SCliResult cleaned = RunCapture(args);
    EXPECT_EQ(cleaned.nExit, g_nExitSuccess) << cleaned.strErr;
    EXPECT_EQ(ReadFileBytes(Image()), ReadFileBytes(TestDataPath("image.png")));
}

// Without keys, info names the master key's GUID and says nothing about Windows keys. With keys,
// it says whether they hold and open that key, and --json reports both as true, or as null when no
// keys were given.
TEST_P(CliWindowsKeysTest, InfoNamesTheMasterKeyAndWhetherTheKeysOpenIt) {
    Carrier();
    const std::string strGuid = m_keys.MasterKeyGuid(Mode());
    SCliResult plain = RunCapture({"info", Image()});
    EXPECT_EQ(plain.nExit, g_nExitSuccess);
    EXPECT_NE(plain.strOut.find("Master key: " + strGuid + "\n"), std::string::npos) << plain.strOut;
    EXPECT_EQ(plain.strOut.find("Windows keys"), std::string::npos);

    std::vector<std::string> args = {"info", Image()};
    std::vector<std::string> keys = KeyOptions();
    args.insert(args.end(), keys.begin(), keys.end());
    SCliResult opened = RunCapture(args);
    EXPECT_NE(opened.strOut.find("Windows keys: hold it and open it"), std::string::npos) << opened.strOut;

    args.push_back("--json");
    SCliResult json = RunCapture(args);
    EXPECT_NE(json.strOut.find("\"masterkey_guid\": \"" + strGuid +
                               "\", \"keys_hold_masterkey\": true, "
                               "\"keys_open_masterkey\": true}"),
              std::string::npos)
        << json.strOut;
    // Here --json comes before the image and no key options are given, so the two key fields must
    // be null rather than false.
    SCliResult none = RunCapture({"info", "--json", Image()});
    EXPECT_NE(none.strOut.find("\"keys_hold_masterkey\": null, \"keys_open_masterkey\": null"), std::string::npos);

    // With only the folder and no secret, the key is found but cannot be opened, and the reason
    // follows the opening parenthesis.
    SCliResult locked = RunCapture({"info", Image(), "--windows-keys", m_keys.ProtectFolder()});
    EXPECT_NE(locked.strOut.find("Windows keys: hold it, but do not open it ("), std::string::npos) << locked.strOut;
}

TEST_P(CliWindowsKeysTest, SecretFilesThatCannotBeUsedAreUsageErrors) {
    Carrier();
    // The raw DPAPI_SYSTEM case has a 4-byte version that is not 1, followed by 40 key bytes. The
    // hive cases give files that are not hives, including a SYSTEM hive without its SECURITY hive.
    const std::vector<std::vector<std::string>> cases = {
        {"--windows-keys", m_keys.ProtectFolder(), "--account-password-file", m_dir.File("missing")},
        {"--windows-keys", m_keys.ProtectFolder(), "--dpapi-system-file", Secret("bad", "0102")},
        // a raw value of another version than 1
        {"--windows-keys", m_keys.ProtectFolder(), "--dpapi-system-file",
         Secret("bad", std::string("\2\0\0\0", 4) + std::string(40, 'k'))},
        {"--windows-keys", m_keys.ProtectFolder(), "--account-hash-file", Secret("bad", "zz")},
        {"--masterkey-file", Secret("bad", "not a key line")},
        {"--windows-keys", m_keys.ProtectFolder(), "--system-hive", Secret("hive", "no hive"), "--security-hive",
         Secret("hive", "no hive")},
        {"--windows-keys", m_keys.ProtectFolder(), "--system-hive", Secret("hive", "no hive")},
    };
    for (const auto& keyOptions : cases) {
        // In every case the second-to-last argument is the option under test, for example
        // --security-hive in the case with both hives.
        SCOPED_TRACE(keyOptions[keyOptions.size() - 2]);
        SCliResult result = Extract(keyOptions);
        EXPECT_EQ(result.nExit, g_nExitUsage) << result.strErr;
        EXPECT_FALSE(std::filesystem::exists(Out("notes.txt")));
    }
}

// Secret files are read bounded: a folder, a device, a FIFO without a writer and a file far too long are
// refused before any of it is read, each with its reason.
TEST_P(CliWindowsKeysTest, SecretFilesThatAreNoSmallRegularFilesAreRefusedUnread) {
    Carrier();
    const std::string strFifo = MakeNonRegularFile(m_dir.File("fifo"));
    // MakeNonRegularFile returns an empty path when it cannot make the file, and the test stops
    // there.
    ASSERT_FALSE(strFifo.empty());
    const std::string strHuge = m_dir.File("huge");
    // The file starts with a valid DPAPI_SYSTEM hex, so its only fault is its size. 1 << 30 is
    // 1073741824 bytes, the number the reason must print.
    WriteFileBytes(strHuge, m_keys.DpapiSystemHex());
    // sparse: it takes no room on the disk, and a reader that read it whole would need a gigabyte
    std::filesystem::resize_file(strHuge, std::uintmax_t{1} << 30);
    // The temporary folder itself is the directory case.
    std::vector<std::pair<std::string, const char*>> files = {{m_dir.Path().string(), "is no regular file"}};
    for (const std::string& strDevice : EndlessDevices())
        files.push_back({strDevice, "is no regular file"});
    files.push_back({strFifo, "is no regular file"});
    files.push_back({strHuge, "is far too long for a secret (1073741824 bytes"});
    // Each of the three options meets each unusable file. The message must put the path right
    // before the reason.
    for (const char* szOption : {"--account-hash-file", "--dpapi-system-file", "--masterkey-file"}) {
        for (const auto& [strFile, szReason] : files) {
            SCOPED_TRACE(std::string(szOption) + " " + strFile);
            SCliResult result = Extract({"--windows-keys", m_keys.ProtectFolder(), szOption, strFile});
            EXPECT_EQ(result.nExit, g_nExitUsage) << result.strErr;
            EXPECT_NE(result.strErr.find(strFile + " " + szReason), std::string::npos) << result.strErr;
        }
    }
}

// Names each instantiation by its profile instead of its index.
std::string ModeName(const testing::TestParamInfo<int>& info) {
    return info.param == 3 ? "UserProfile" : "MachineProfile";
}

// Every TEST_P above runs twice, once with mode 3 and once with mode 4.
INSTANTIATE_TEST_SUITE_P(ProfileModes, CliWindowsKeysTest, testing::Values(3, 4), ModeName);

} // namespace
