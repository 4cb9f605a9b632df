// SPDX-License-Identifier: MIT
// Writes the carriers that bench/compare.sh measures: an image followed by a payload of text-like data,
// made by the tests' payload writer with the real providers.
//
//   make_bench_carrier IMAGE OUTPUT [--mode none|des|aes] [--password P] [--mib N] [--files K]
//                      [--chunk BYTES] [--zip-entries E] [--zip-out PATH] [--stream-out PATH]
//
// N MiB of data are spread over K hidden files (each split into chunks of BYTES before protection), or,
// with --zip-entries, over E entries of one zip archive that the payload carries (compressed flag set);
// --zip-out keeps a copy of that archive. --stream-out writes the file streams alone (chunk counts, chunk
// lengths and chunk bytes, as in the carrier), for a loop that unprotects the same chunks.
#include "payload_layout.h"
#include "payload_writer.h"
#include "protector.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lines of words drawn from a small vocabulary: compresses about as well as ordinary text, so that
// inflating costs what it costs on real documents.
std::string TextLikeData(std::size_t nBytes, uint64_t nSeed) {
    static const char* const s_apszWords[] = {
        "the",    "payload", "image",  "chunk",   "stream", "header", "trailer", "password", "file",  "folder",
        "of",     "and",     "a",      "to",      "in",     "is",     "it",      "that",     "for",   "on",
        "report", "figure",  "budget", "quarter", "north",  "south",  "market",  "meeting",  "draft", "final",
        "2024",   "17",      "0.35",   "invoice", "total",  "net",    "margin",  "review",   "plan",  "team"};
    constexpr std::size_t nWords = sizeof s_apszWords / sizeof s_apszWords[0];
    std::string strData;
    strData.reserve(nBytes + 16);
    uint64_t nState = nSeed * 0x9E3779B97F4A7C15ull + 1;
    std::size_t nLine = 0;
    while (strData.size() < nBytes) {
        nState ^= nState << 13;
        nState ^= nState >> 7;
        nState ^= nState << 17;
        strData += s_apszWords[nState % nWords];
        if (++nLine % 12 == 0)
            strData += '\n';
        else
            strData += ' ';
    }
    strData.resize(nBytes);
    return strData;
}

void WriteBytes(std::ofstream& out, const std::string& strBytes) {
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

uint32_t HeaderLength(const std::string& strPayload) {
    uint32_t nLength = 0;
    for (int i = 0; i < 4; ++i)
        nLength = nLength << 8 | static_cast<unsigned char>(strPayload[static_cast<std::size_t>(i)]);
    return nLength;
}

int Usage() {
    std::fprintf(stderr, "usage: make_bench_carrier IMAGE OUTPUT [--mode none|des|aes] [--password P] [--mib N]\n"
                         "       [--files K] [--chunk BYTES] [--zip-entries E] [--zip-out PATH] [--stream-out PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 3) % 2 != 0)
        return Usage();
    std::map<std::string, std::string> options = {{"--mode", "none"}, {"--password", "bench"}, {"--mib", "64"},
                                                  {"--files", "1"},   {"--chunk", "1048576"},  {"--zip-entries", "0"}};
    for (int i = 3; i < argc; i += 2) {
        if (options.count(argv[i]) == 0 && std::string(argv[i]) != "--zip-out" &&
            std::string(argv[i]) != "--stream-out")
            return Usage();
        options[argv[i]] = argv[i + 1];
    }
    try {
        const std::string& strMode = options["--mode"];
        const int nMode = strMode == "des" ? 1 : strMode == "aes" ? 2 : 0;
        if (nMode == 0 && strMode != "none")
            return Usage();
        const std::size_t nTotal = std::stoull(options["--mib"]) << 20;
        const std::size_t nFiles = std::stoull(options["--files"]);
        const std::size_t nZipEntries = std::stoull(options["--zip-entries"]);
        if (nFiles == 0)
            return Usage();

        std::unique_ptr<CProtector> pProtector(nMode != 0 ? CreateProtector(nMode) : nullptr);
        CPayloadWriter writer = CPayloadWriter::FromImageFile(argv[1]);
        writer.SetMode(static_cast<uint8_t>(nMode)).SetChunkSizes({std::stoull(options["--chunk"])});
        if (pProtector)
            writer.SetProtector(pProtector.get(), options["--password"]);

        if (nZipEntries > 0) {
            std::vector<SZipEntry> entries;
            for (std::size_t i = 0; i < nZipEntries; ++i) {
                std::size_t nSize = nTotal / nZipEntries + (i < nTotal % nZipEntries ? 1 : 0);
                entries.push_back({"part-" + std::to_string(1000 + i) + ".txt", TextLikeData(nSize, i), false});
            }
            std::string strZip = MakeZip(entries);
            for (auto& entry : entries) {
                // the entries only name the archive's files: their data travels inside the archive
                writer.AddFile(SPayloadFile{entry.strName, {}, static_cast<int32_t>(entry.strData.size()), {}});
                std::string().swap(entry.strData);
            }
            if (options.count("--zip-out") != 0) {
                std::ofstream zipOut(options["--zip-out"], std::ios::binary | std::ios::trunc);
                WriteBytes(zipOut, strZip);
            }
            writer.SetZipStream(std::move(strZip));
        } else {
            for (std::size_t i = 0; i < nFiles; ++i) {
                std::size_t nSize = nTotal / nFiles + (i < nTotal % nFiles ? 1 : 0);
                writer.AddFile("data-" + std::to_string(1000 + i) + ".txt", TextLikeData(nSize, i));
            }
        }

        // the image and the payload written one after the other: no joined copy of a payload of gigabytes
        const std::string strPayload = writer.BuildPayload();
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        WriteBytes(out, writer.Image());
        WriteBytes(out, strPayload);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        if (options.count("--stream-out") != 0) {
            // the file streams lie between the header (its length is the payload's first field) and the trailer
            const std::size_t nHeader = HeaderLength(strPayload);
            std::ofstream streamOut(options["--stream-out"], std::ios::binary | std::ios::trunc);
            streamOut.write(strPayload.data() + nHeader,
                            static_cast<std::streamsize>(strPayload.size() - nHeader - g_nTrailerSize));
            if (!streamOut) {
                std::fprintf(stderr, "cannot write %s\n", options["--stream-out"].c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_bench_carrier: %s\n", error.what());
        return 1;
    }
    return 0;
}
