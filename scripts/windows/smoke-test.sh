#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Links a small program statically against the Windows dependency prefix (Crypto++, libzip, zlib,
# GraphicsMagick and Magick++) and runs it under Wine: an AES-256-CFB known answer, an AES-encrypted zip
# written and read back in memory, a zlib round trip, and PNG, JPEG and TIFF blobs encoded and pinged.
# Prints the DLLs the program imports.
#   scripts/windows/smoke-test.sh [PREFIX]      (default: $UNQUELM_WINDOWS_DEPS)
set -euo pipefail

prefix=${1:-${UNQUELM_WINDOWS_DEPS:-}}
if [ -z "$prefix" ] || [ ! -d "$prefix/lib/pkgconfig" ]; then
    echo "usage: $0 PREFIX (or set UNQUELM_WINDOWS_DEPS)" >&2
    exit 2
fi
host=x86_64-w64-mingw32
dir=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-smoke.XXXXXX")
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
magick=GraphicsMagick
if pkg-config --exists GraphicsMagick++; then
    magick=GraphicsMagick++
fi

cat >"$dir/smoke.cpp" <<'EOF'
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <zip.h>
#include <zlib.h>
#ifdef SMOKE_MAGICKXX
// Magick++ includes the C API inside its namespace
#include <Magick++.h>
using namespace MagickLib;
#else
#include <magick/api.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static int g_failures = 0;

static void check(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++g_failures;
}

static std::string hex(const std::string& in)
{
    std::string out;
    CryptoPP::StringSource source(in, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(out)));
    return out;
}

// NIST SP 800-38A, F.3.17 CFB128-AES256.Encrypt, first block
static void aes_cfb()
{
    const std::string key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string iv = hex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = hex("6bc1bee22e409f96e93d7e117393172a");
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption enc(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                                                      key.size(),
                                                      reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    std::string cipher;
    CryptoPP::StringSource source(plain, true,
                                  new CryptoPP::StreamTransformationFilter(enc, new CryptoPP::StringSink(cipher)));
    check(cipher == hex("dc7e84bfda79164b7ecd8486985d3860"), "Crypto++ AES-256-CFB known answer");
}

static void zip_in_memory()
{
    static const char text[] = "hidden text, stored with AES-256 in a zip in memory";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    bool ok = archive != nullptr;
    if (ok) {
        zip_source_t* entry = zip_source_buffer(archive, text, sizeof text, 0);
        const zip_int64_t index = zip_file_add(archive, "a.txt", entry, ZIP_FL_ENC_UTF_8);
        ok = index >= 0 && zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "secret") == 0 &&
             zip_close(archive) == 0;
    }
    std::vector<char> bytes;
    if (ok && zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    ok = ok && !bytes.empty();

    std::string back;
    if (ok) {
        zip_source_t* in = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* reader = zip_open_from_source(in, ZIP_RDONLY, &error);
        if (reader) {
            zip_file_t* file = zip_fopen_encrypted(reader, "a.txt", 0, "secret");
            if (file) {
                char out[256];
                const zip_int64_t n = zip_fread(file, out, sizeof out);
                if (n > 0)
                    back.assign(out, static_cast<size_t>(n));
                zip_fclose(file);
            }
            zip_discard(reader);
        } else {
            zip_source_free(in);
        }
    }
    check(ok && back == std::string(text, sizeof text), "libzip AES-256 zip written and read in memory");
}

static void zlib_round_trip()
{
    std::string text(10000, 'x');
    uLongf packedSize = compressBound(text.size());
    std::vector<Bytef> packed(packedSize);
    std::vector<Bytef> back(text.size());
    uLongf backSize = back.size();
    const bool ok = compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size()) ==
                        Z_OK &&
                    uncompress(back.data(), &backSize, packed.data(), packedSize) == Z_OK &&
                    backSize == text.size() && std::memcmp(back.data(), text.data(), backSize) == 0;
    check(ok, "zlib round trip");
}

// encodes a 3x2 picture in FORMAT and pings the blob back
static void magick_blob(const char* format)
{
    const unsigned char pixels[3 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 99, 99, 99, 199, 199, 199};
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* image = ConstituteImage(3, 2, "RGB", CharPixel, pixels, &exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    bool ok = false;
    if (image) {
        std::snprintf(image->magick, sizeof image->magick, "%s", format);
        std::snprintf(info->magick, sizeof info->magick, "%s", format);
        size_t length = 0;
        void* blob = ImageToBlob(info, image, &length, &exception);
        if (blob) {
            ImageInfo* pingInfo = CloneImageInfo(nullptr);
            Image* pinged = PingBlob(pingInfo, blob, length, &exception);
            ok = pinged && pinged->columns == 3 && pinged->rows == 2 && std::strcmp(pinged->magick, format) == 0;
            if (pinged)
                DestroyImage(pinged);
            DestroyImageInfo(pingInfo);
#ifdef SMOKE_MAGICKXX
            if (ok) {
                Magick::Blob wrapped(blob, length);
                Magick::Image reread;
                reread.read(wrapped);
                ok = reread.columns() == 3 && reread.rows() == 2;
            }
#endif
            MagickFree(blob);
        }
        DestroyImage(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    std::string what = std::string("GraphicsMagick ") + format + " blob encoded and pinged";
#ifdef SMOKE_MAGICKXX
    what += ", read by Magick++";
#endif
    check(ok, what.c_str());
}

int main(int, char** argv)
{
    aes_cfb();
    zip_in_memory();
    zlib_round_trip();
    InitializeMagick(argv[0]);
    magick_blob("PNG");
    magick_blob("JPEG");
    magick_blob("TIFF");
    DestroyMagick();
    std::printf("%d failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
EOF

defines=()
[ "$magick" = GraphicsMagick++ ] && defines+=(-DSMOKE_MAGICKXX)
# shellcheck disable=SC2046 # pkg-config's words are meant to split
"$host-g++-posix" -std=c++20 -O1 "${defines[@]}" "$dir/smoke.cpp" -o "$dir/smoke.exe" \
    $(pkg-config --static --cflags --libs libcrypto++ libzip zlib "$magick") \
    -static-libgcc -static-libstdc++ -static

echo "imports of the smoke program:"
"$host-objdump" -p "$dir/smoke.exe" | grep 'DLL Name' | sed 's/^[[:space:]]*/  /'
wineboot -i >/dev/null 2>&1 || true
wine "$dir/smoke.exe"
