// Writes the seed corpora of the fuzz targets with the test payload writer:
//   make_corpus OUTPUT_FOLDER
#include "payload_writer.h"

#include <filesystem>
#include <iostream>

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
    return 0;
}
