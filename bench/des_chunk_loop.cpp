// SPDX-License-Identifier: MIT
// The bare single-core loop that the DES row of bench/compare.sh compares with: every chunk of a file
// stream (as make_bench_carrier --stream-out writes it) decrypted with Crypto++'s legacy passphrase
// decryptor into one reused buffer, and nothing else.
//
//   des_chunk_loop STREAMS PASSWORD
#include <cryptopp/default.h>
#include <cryptopp/filters.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

uint32_t ReadBig(const unsigned char* pBytes, int nBytes) {
    uint32_t n = 0;
    for (int i = 0; i < nBytes; ++i)
        n = n << 8 | pBytes[i];
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: des_chunk_loop STREAMS PASSWORD\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string strStreams((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* pData = reinterpret_cast<const unsigned char*>(strStreams.data());
    const std::size_t nSize = strStreams.size();
    std::vector<unsigned char> plain;
    uint64_t nPlainTotal = 0;
    std::size_t nAt = 0;
    try {
        while (nAt + 2 <= nSize) {
            uint32_t nChunks = ReadBig(pData + nAt, 2);
            nAt += 2;
            for (uint32_t i = 0; i < nChunks && nAt + 4 <= nSize; ++i) {
                std::size_t nLength = ReadBig(pData + nAt, 4);
                nAt += 4;
                if (nLength > nSize - nAt)
                    throw std::runtime_error("a chunk runs past the end");
                if (plain.size() < nLength)
                    plain.resize(nLength);
                auto* pSink = new CryptoPP::ArraySink(plain.data(), plain.size());
                CryptoPP::LegacyDecryptor decryptor(argv[2], pSink, true);
                decryptor.Put(pData + nAt, nLength);
                decryptor.MessageEnd();
                nPlainTotal += pSink->TotalPutLength();
                nAt += nLength;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "des_chunk_loop: %s\n", error.what());
        return 1;
    }
    std::printf("%llu bytes decrypted\n", static_cast<unsigned long long>(nPlainTotal));
    return 0;
}
