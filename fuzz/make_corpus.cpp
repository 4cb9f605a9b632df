// Writes the seed corpora of the fuzz targets with the test payload writer:
//   make_corpus OUTPUT_FOLDER
#include "payload_writer.h"
#include "protector.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

// Stream extraction: a provider byte (0 none, 1 AES-256 with the password "fuzz") and a carrier.
void WriteStreamExtractionCorpus(const std::filesystem::path& root, const std::string& strImage) {
    std::filesystem::path folder = root / "stream_extraction";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, const CPayloadWriter& writer) {
        WriteFileBytes((folder / szName).string(), std::string(1, '\0') + writer.Build());
    };
    write("two-files",
          CPayloadWriter(strImage).AddFile("a.txt", "alpha").AddFile("dir\\b.bin", std::string(40, '\x01')));
    write("chunked", CPayloadWriter(strImage).SetChunkSizes({1, 3, 5}).AddFile("c.txt", "chunked content here"));
    write("climbing-names",
          CPayloadWriter(strImage).AddFile("..\\..\\up.txt", "u").AddFile("x/..", "x").AddFile("folder\\", "f"));
    write("empty-file", CPayloadWriter(strImage).AddFile("empty", ""));
    CPayloadWriter negative(strImage);
    negative.AddFile("n.txt", "negative").Damage().chunkLengths[{0, 0}] = -2;
    write("negative-chunk", negative);
    CPayloadWriter cut(strImage);
    cut.AddFile("a", "0123456789").AddFile("b", "0123456789").Damage().nTruncate = 4;
    write("cut-short", cut);

    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    CPayloadWriter aes(strImage);
    aes.SetMode(2).SetProtector(pAes.get(), "fuzz").SetChunkSizes({4, 64}).AddFile("a.txt", "alpha, encrypted");
    aes.AddFile("b\\c.bin", std::string(300, '\x02'));
    WriteFileBytes((folder / "aes-two-files").string(), std::string(1, '\1') + aes.Build());
}

// Zip extraction: the archive of a compressed payload.
void WriteZipExtractionCorpus(const std::filesystem::path& root) {
    std::filesystem::path folder = root / "zip_extraction";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* szName, const std::vector<SZipEntry>& entries) {
        WriteFileBytes((folder / szName).string(), MakeZip(entries));
    };
    write("files-and-folders", {{"a.txt", "alpha", false}, {"d/", "", false}, {"d/e/b.txt", "beta", false}});
    write("climbing",
          {{"../up.txt", "u", false}, {"/abs.txt", "a", false}, {"C:/c.txt", "c", false}, {"ok.txt", "ok", false}});
    write("link", {{"ln", "/tmp", true}, {"ln/x.txt", "x", false}});
    write("repeated", {{"same.txt", std::string(5000, 's'), false}, {"sub\\same.txt", "t", false}});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_corpus OUTPUT_FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "payload_header";
    std::filesystem::create_directories(folder);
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
    longName.AddFile(SPayloadFile{"n", "n", std::nullopt, uint8_t(200)});
    write("name-past-header", longName);
    WriteStreamExtractionCorpus(argv[1], strImage);
    WriteZipExtractionCorpus(argv[1]);
    return 0;
}
