// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets with the test payload writer:
//   make_corpus OUTPUT_FOLDER
#include "dpapi_writer.h"
#include "fake_data_protection.h"
#include "payload_writer.h"
#include "protector.h"
#include "temp_dir.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// Stream extraction: a provider byte (0 none, 1 AES-256 with the password "fuzz") and a carrier.
void WriteStreamExtractionCorpus(const std::filesystem::path& root, const std::string& strImage) {
    // create_directories also makes the root when it does not exist yet, and does nothing when the
    // folder is already there.
    std::filesystem::path folder = root / "stream_extraction";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, const CPayloadWriter& writer) {
        // Byte 0 asks for no provider; Build's carrier follows, so each seed is one byte longer
        // than the carrier itself.
        WriteFileBytes((folder / szName).string(), std::string(1, '\0') + writer.Build());
    };
    write("two-files",
          CPayloadWriter(strImage).AddFile("a.txt", "alpha").AddFile("dir\\b.bin", std::string(40, '\x01')));
    write("chunked", CPayloadWriter(strImage).SetChunkSizes({1, 3, 5}).AddFile("c.txt", "chunked content here"));
    write("climbing-names",
          CPayloadWriter(strImage).AddFile("..\\..\\up.txt", "u").AddFile("x/..", "x").AddFile("folder\\", "f"));
    write("empty-file", CPayloadWriter(strImage).AddFile("empty", ""));
    CPayloadWriter negative(strImage);
    // Damage returns the writer's damage settings; the entry keyed {0, 0} in chunkLengths gets -2,
    // a negative length.
    negative.AddFile("n.txt", "negative").Damage().chunkLengths[{0, 0}] = -2;
    write("negative-chunk", negative);
    CPayloadWriter cut(strImage);
    // Two ten-byte files, with nTruncate set to 4 in the damage settings.
    cut.AddFile("a", "0123456789").AddFile("b", "0123456789").Damage().nTruncate = 4;
    write("cut-short", cut);

    // The unique_ptr keeps the protector alive until aes.Build below, since the writer is given
    // only its raw pointer.
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    CPayloadWriter aes(strImage);
    aes.SetMode(2).SetProtector(pAes.get(), "fuzz").SetChunkSizes({4, 64}).AddFile("a.txt", "alpha, encrypted");
    aes.AddFile("b\\c.bin", std::string(300, '\x02'));
    // This seed alone starts with byte 1, asking for AES-256 with the password fuzz that
    // SetProtector used.
    WriteFileBytes((folder / "aes-two-files").string(), std::string(1, '\1') + aes.Build());
}

// Zip extraction: the archive of a compressed payload.
void WriteZipExtractionCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "zip_extraction";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, const std::vector<SZipEntry>& entries) {
        // Zip seeds carry no leading byte: the file is MakeZip's archive alone.
        WriteFileBytes((folder / szName).string(), MakeZip(entries));
    };
    write("files-and-folders", {{"a.txt", "alpha", false}, {"d/", "", false}, {"d/e/b.txt", "beta", false}});
    // A parent-relative, a rooted and a drive-letter name, then a plain ok.txt after them.
    write("climbing",
          {{"../up.txt", "u", false}, {"/abs.txt", "a", false}, {"C:/c.txt", "c", false}, {"ok.txt", "ok", false}});
    // The entry ln has true as its third field and the text /tmp, and the next entry lies under
    // ln.
    write("link", {{"ln", "/tmp", true}, {"ln/x.txt", "x", false}});
    write("repeated", {{"same.txt", std::string(5000, 's'), false}, {"sub\\same.txt", "t", false}});
}

// Image probe: a byte that asks for a payload behind the image (odd) or not, and the image bytes.
void WriteImageProbeCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "image_probe";
    std::filesystem::create_directories(folder);
    for (const char* szImage : {"image.bmp", "image.gif", "image.jpg", "image.pcx", "image.png", "image.tga",
                                "image.tif", "sample-carrier.png"}) {
        std::string strImage = ReadFileBytes(TestDataPath(szImage));
        // Byte 0 has bit 0 clear, so the fuzzer probes the image alone; byte 1 below sets it, and
        // the fuzzer appends its two-file payload.
        WriteFileBytes((folder / szImage).string(), std::string(1, '\0') + strImage);
        WriteFileBytes((folder / (std::string(szImage) + "-payload")).string(), std::string(1, '\1') + strImage);
    }
    // decoded as the preview too: PNGs read row by row
    for (const char* szImage : {"rgba16-interlaced.png", "palette8-trns.png", "grey1.png", "grey4-trns.png",
                                "damaged-crc.png", "rgb8-interlaced-1x6.png"}) {
        // Byte 2 sets only bit 1: the image is probed without a payload and also decoded as the
        // preview.
        std::string strImage = ReadFileBytes(TestDataPath(std::string("png-kinds/") + szImage));
        WriteFileBytes((folder / (std::string("preview-") + szImage)).string(), std::string(1, '\2') + strImage);
    }
    // Byte 3 sets both bits: the payload is appended and the preview decoded.
    WriteFileBytes((folder / "preview-image.jpg").string(),
                   std::string(1, '\3') + ReadFileBytes(TestDataPath("image.jpg")));
}

// Protected payloads: a provider byte (mode 1 to 4) and a carrier protected with the password "fuzz".
void WriteProtectedPayloadCorpus(const std::filesystem::path& root, const std::string& strImage) {
    std::filesystem::path folder = root / "protected_payload";
    std::filesystem::create_directories(folder);
    CFakeDataProtection service;
    for (uint8_t nMode = 1; nMode <= 4; ++nMode) {
        // Each mode is written with the provider byte nMode - 1, so mode 1 gets byte 0 and mode 4
        // byte 3.
        std::unique_ptr<CProtector> pProtector(CreateProtector(nMode));
        // The lambda reads nMode by reference, so it is used only within the same pass of the
        // loop.
        auto write = [&](const std::string& strName, const CPayloadWriter& writer) {
            WriteFileBytes((folder / (strName + "-mode" + std::to_string(nMode))).string(),
                           std::string(1, static_cast<char>(nMode - 1)) + writer.Build());
        };
        CPayloadWriter writer(strImage);
        writer.SetMode(nMode).SetProtector(pProtector.get(), "fuzz").SetChunkSizes({5, 16});
        write("two-files", writer.AddFile("a.txt", "alpha, protected").AddFile("dir\\b.bin", std::string(40, '\1')));
        CPayloadWriter odd(strImage);
        odd.SetMode(nMode).SetProtector(pProtector.get(), "fuzz");
        write("odd-names", odd.AddFile("..\\up.txt", "u").AddFile("empty", "").AddFile("x/..", "x"));
        // Only mode 1 gets a seed protected with the password other, which differs from the
        // password fuzz the corpus comment gives.
        if (nMode == 1) {
            CPayloadWriter other(strImage);
            write("other-password", other.SetMode(nMode).SetProtector(pProtector.get(), "other").AddFile("o", "o"));
        }
    }
}

// Protected zip payloads: a chunk-size byte and the zip archive.
void WriteProtectedZipCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "protected_zip";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, uint8_t nChunkSizeByte, const std::vector<SZipEntry>& entries) {
        // The byte is one less than the chunk size, as the seed names show: 0 gives 1-byte chunks,
        // 15 gives 16 and 99 gives 100.
        WriteFileBytes((folder / szName).string(),
                       std::string(1, static_cast<char>(nChunkSizeByte)) + MakeZip(entries));
    };
    write("files-and-folders-in-1-byte-chunks", 0,
          {{"a.txt", "alpha", false}, {"d/", "", false}, {"d/e/b.txt", "beta", false}});
    write("climbing-in-16-byte-chunks", 15, {{"../up.txt", "u", false}, {"ok.txt", "ok", false}});
    write("repeated-in-100-byte-chunks", 99,
          {{"same.txt", std::string(5000, 's'), false}, {"sub\\same.txt", "t", false}});
}

// Code pages: a code page byte (932, 936, 949, 950, 1252) and a text.
void WriteCodePageCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "code_page";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, uint8_t nCodePageByte, const std::string& strText) {
        // Bytes 0 to 4 pick 932, 936, 949, 950 and 1252 in that order, since the fuzzer indexes
        // its table by the first byte modulo 5.
        WriteFileBytes((folder / szName).string(), std::string(1, static_cast<char>(nCodePageByte)) + strText);
    };
    write("932-second-byte-backslash", 0, "dir\\\x95\x5C.txt");
    write("932-lead-byte-at-end", 0, "a\\\x95");
    write("936-chinese", 1, "\xD6\xD0\xCE\xC4/\xB0\x5C\\x");
    write("949-korean", 2, "\xB0\xA1\\\xB0\x5C");
    write("950-second-byte-backslash", 3, "\x81\x5C\\\xA4\x5C");
    write("1252-accents", 4, "p\xE4sswort \x80\\\x81.txt");
    // Given with byte 4 so that code page 1252 reads the text; the fuzzer also reads every text as
    // UTF-8 for the way back.
    write("utf8-text", 4, "\xE4\xB8\xAD\xE6\x96\x87/\xE8\xA1\xA8.txt \xC2\xA5 \xF0\x9F\x98\x80");
}

// CLI arguments: a command byte (info, test, extract, clean, help, as given), a work folder byte (the
// carrier in its low three bits, then -o out for extract, an existing out/a.txt, a password line over
// 64 KiB), the arguments and the password text, separated by NUL bytes.
void WriteCliArgumentsCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "cli_arguments";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, uint8_t nCommand, uint8_t nSetup, const std::vector<std::string>& args,
                     const std::string& strPassword) {
        // Two header bytes come first: the command, then the work folder setup bits.
        std::string strInput{static_cast<char>(nCommand), static_cast<char>(nSetup)};
        // Each argument ends in a NUL, and the password text follows the last one unterminated;
        // info-streams below gives the bytes 0, 1, image.png, NUL.
        for (const std::string& strArgument : args)
            strInput += strArgument + '\0';
        WriteFileBytes((folder / szName).string(), strInput + strPassword);
    };
    write("info-streams", 0, 1, {"image.png"}, "");
    write("info-json-recursive-zip", 0, 4, {"--json", "-r", ".", "-j", "2"}, "");
    // The list is read from -, and the trailing text holds three names, one per line.
    write("info-list-from-stdin", 0, 1, {"--files-from", "-"}, "image.png\nmissing\npassword\n");
    write("info-null-list-from-file", 0, 6, {"-0", "--files-from=password", "--json"}, "image.png");
    write("test-aes-stdin", 1, 2, {"image.png", "--password-stdin"}, "fuzz\n");
    write("test-des-file-json", 1, 3, {"--json", "image.png", "--password-file", "password"}, "fuzz\r\n");
    write("test-aes-no-password-source", 1, 2, {"image.png"}, "");
    write("test-profile-mode", 1, 7, {"-q", "image.png", "--password-stdin"}, "fuzz");
    // Setup 5 | 32 is carrier 5 in the low three bits plus bit 5, the password line over 64 KiB.
    write("test-aes-zip-long-password", 1, 5 | 32, {"image.png", "--password-stdin"}, "fuzz");
    write("extract-zip-keep-paths", 2, 4, {"image.png", "-o", "out", "--keep-paths", "--json"}, "");
    // Setup 1 | 8 | 16 is carrier 1, -o out added, and an out/a.txt already present for
    // --no-clobber to meet.
    write("extract-no-clobber", 2, 1 | 8 | 16, {"image.png", "--no-clobber"}, "");
    write("extract-aes-wrong-password", 2, 2, {"image.png", "--output=out", "--password-stdin"}, "wrong\n");
    write("extract-both-password-sources", 2, 2 | 8, {"image.png", "--password-file", "password", "--password-stdin"},
          "fuzz");
    // Setup 8 alone leaves carrier 0 in the low bits, with -o out.
    write("extract-no-image", 2, 8, {"image.png"}, "");
    write("clean-streams", 3, 1, {"image.png", "-q"}, "");
    write("clean-aes-password-file", 3, 2, {"image.png", "--password-file", "password", "--json"}, "fuzz\n");
    write("help-extract", 4, 0, {"extract"}, "");
    write("help-unknown", 4, 0, {"bogus\x1b[31m"}, "");
    // Command byte 5 passes the arguments as given, so --version and an unknown word stand where a
    // command would.
    write("version", 5, 0, {"--version"}, "");
    write("unknown-command", 5, 0, {"bogus"}, "");
    write("extract-help", 2, 0, {"--help"}, "");
}

// The offline service's readers: a kind byte (0 blob, 1 master key file, 2 secret text) and the bytes,
// made with the fixed master key, pre-key and entropy the target opens them with.
void WriteDpapiParseCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "dpapi_parse";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, char nKind, const std::string& strBytes) {
        WriteFileBytes((folder / szName).string(), std::string(1, nKind) + strBytes);
    };
    // The same 64-byte master key, 20-byte pre-key and entropy fuzz as the dpapi_parse fuzzer's
    // constants, so its Open calls can succeed on these seeds.
    const std::string strMasterKey(64, 'K');
    const std::string strPreKey(20, 'P');
    // 36 characters, the length the dpapi_parse fuzzer demands of a parsed blob's MasterKeyGuid.
    const std::string strGuid = "0c5c2c06-0e59-4ea6-92a8-5d1d2b4fa1c3";
    // The explicit length keeps the three NUL bytes; built from the literal alone, the string
    // would hold only d, one byte.
    const std::string strDescription("d\0\0\0", 4);
    write("blob-aes", 0, MakeDpapiBlob({strGuid, strMasterKey, "payload chunk", "fuzz", strDescription, 0}));
    write("blob-3des-xp", 0,
          MakeDpapiBlob({strGuid, strMasterKey, "x", "fuzz", strDescription, 4, EDpapiSuite::TripleDesSha1, true}));
    // 1000 rounds stays under the fuzzer's limit of 2000, so the fuzzer still opens these master
    // keys.
    write("masterkey-aes", 1, MakeMasterKeyFile(strGuid, strMasterKey, strPreKey, EDpapiSuite::Aes256Sha512, 1000));
    write("masterkey-3des", 1, MakeMasterKeyFile(strGuid, strMasterKey, strPreKey, EDpapiSuite::TripleDesSha1, 1000));
    // A comment line, then one key line of {GUID}: and 40 characters, ended by CRLF.
    write("masterkey-lines", 2, "# keys\n{" + strGuid + "}:" + std::string(40, 'a') + "\r\n");
    // Two lines with a 0x prefix and 40 digits each, the second without a newline.
    write("dpapi-system", 2,
          "dpapi_machinekey:0x" + std::string(40, '1') + "\ndpapi_userkey:0x" + std::string(40, '2'));
}

} // namespace

int main(int argc, char** argv) {
    // Anything but exactly one argument prints the usage and exits with 2.
    if (argc != 2) {
        std::cerr << "usage: make_corpus OUTPUT_FOLDER\n";
        return 2;
    }
    // The payload_header seeds alone carry no leading choice byte: the write lambda below stores
    // Build's bytes as they are.
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "payload_header";
    std::filesystem::create_directories(folder);
    // The carrier image is 14 bytes with NULs inside, so the length is given; without it, the
    // string would end at the first NUL, after 7 bytes.
    const std::string strImage("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    auto write = [&](const char* szName, const CPayloadWriter& writer) {
        WriteFileBytes((folder / szName).string(), writer.Build());
    };

    write("empty-payload", CPayloadWriter(strImage));
    write("two-files",
          CPayloadWriter(strImage).AddFile("a.txt", "alpha").AddFile("dir\\b.bin", std::string(40, '\x01')));
    write("chunked", CPayloadWriter(strImage).SetChunkSizes({3, 5}).AddFile("c.txt", "chunked content here"));
    write("protected",
          CPayloadWriter(strImage).SetMode(2).SetVerifier("00112233445566778899AABBCCDDEEFF").AddFile("p", "x"));
    write("zip", CPayloadWriter(strImage).AddFile("z1.txt", "zip one").AddFile("z2.txt", "zip two").SetZipStream());
    // Each damaged seed changes one header field through Damage: padding of 9, a lower-case
    // signature, a file count of 5 for one file, and a name length.
    CPayloadWriter padded(strImage);
    padded.AddFile("pad.txt", "p").Damage().nHeaderPadding = 9;
    write("padded-header", padded);
    CPayloadWriter lower(strImage);
    lower.AddFile("l.txt", "l").Damage().strSignature = "rt5093";
    write("lower-case-signature", lower);
    CPayloadWriter overCount(strImage);
    overCount.AddFile("o.txt", "o").Damage().nFileCount = 5;
    write("file-count-past-header", overCount);
    CPayloadWriter longName(strImage);
    // The fourth field, 200, is given for the one-byte name n, which the seed name says runs past
    // the header.
    longName.AddFile(SPayloadFile{"n", "n", std::nullopt, uint8_t(200)});
    write("name-past-header", longName);
    // The other writers take the root itself, and each creates its own subfolder beside
    // payload_header.
    WriteStreamExtractionCorpus(argv[1], strImage);
    WriteZipExtractionCorpus(argv[1]);
    WriteImageProbeCorpus(argv[1]);
    WriteProtectedPayloadCorpus(argv[1], strImage);
    WriteProtectedZipCorpus(argv[1]);
    WriteCodePageCorpus(argv[1]);
    WriteCliArgumentsCorpus(argv[1]);
    WriteDpapiParseCorpus(argv[1]);
    return 0;
}
