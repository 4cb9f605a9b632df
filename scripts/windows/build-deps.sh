#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds UnQuelm's dependencies for Windows x64 from Debian's own source packages with MinGW-w64, as
# static libraries with pkg-config files, into a prefix in a cache folder outside the repository:
#
#   ${UNQUELM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/unquelm/windows-deps}/<key>
#
# The key covers the Debian source versions, the toolchain and these scripts, so a second run only
# computes it and prints the prefix. Progress goes to stderr; stdout gets the prefix alone, so that
#   export UNQUELM_WINDOWS_DEPS=$(scripts/windows/build-deps.sh)
# works. --with-qt builds Qt too (scripts/windows/build-qt.sh, a prefix of its own, printed on stderr).
# UNQUELM_JOBS sets the parallel jobs (8), UNQUELM_DEPS_KEEP_WORK=1 keeps the build trees.
set -euo pipefail
# shellcheck source=scripts/windows/common.sh
. "$(dirname "$0")/common.sh"

with_qt=0
for arg in "$@"; do
    case "$arg" in
    --with-qt) with_qt=1 ;;
    -h | --help)
        sed -n '3,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) die "unknown option $arg" ;;
    esac
done

# Debian source package names. hivex is not among them: its string recoding needs iconv, which neither
# the MinGW runtime nor a Debian package for Windows provides; the Windows build has no hive support.
packages=(zlib libzip libcrypto++ cli11 nlohmann-json3 libjpeg-turbo libpng1.6 tiff graphicsmagick googletest
    benchmark)

command -v "$host-g++-posix" >/dev/null || die "no $host-g++-posix: run scripts/windows/install-tools.sh"
ensure_deb_src

key_text=$(
    candidate_versions "${packages[@]}"
    toolchain_identity
    (cd "$windows_dir" && sha256sum build-deps.sh common.sh smoke-test.sh)
)
key=$(sha256sum <<<"$key_text" | cut -c1-16)
prefix="$cache_root/$key"

finish() {
    say "dependency prefix: $prefix"
    say "use it with: export UNQUELM_WINDOWS_DEPS=$prefix"
    if [ $with_qt -eq 1 ]; then
        "$windows_dir/build-qt.sh" >/dev/null
    fi
    echo "$prefix"
}

if [ -d "$prefix" ]; then
    say "cached: $prefix"
    finish
    exit 0
fi

mkdir -p "$cache_root"
# one build per key at a time; a second run waits and then finds the prefix in place
exec 9>"$cache_root/.lock-$key"
flock 9
if [ -d "$prefix" ]; then
    finish
    exit 0
fi

remove_stale_builds "$key"
work="$cache_root/.work-$key"
staging="$cache_root/.staging-$key"
rm -rf "$staging" "$work"
mkdir -p "$work/log" "$work/build" "$staging"
total_start=$(date +%s)
say "building the dependencies into $staging, work folder $work"

export PKG_CONFIG_LIBDIR="$staging/lib/pkgconfig" PKG_CONFIG_PATH=""
cmake_args=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DUNQUELM_WINDOWS_DEPS="$staging"
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev)
autotools_env=(CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib"
    CPPFLAGS="-I$staging/include" LDFLAGS="-L$staging/lib" CFLAGS="-O2" CXXFLAGS="-O2")

cmake_package() {
    local name=$1 src=$2
    shift 2
    cmake -S "$src" -B "$work/build/$name" "${cmake_args[@]}" "$@"
    cmake --build "$work/build/$name" -j "$jobs"
    cmake --install "$work/build/$name"
}

# zlib: Debian's +dfsg source has no win32 folder; CMake's static target is zlibstatic, installed under
# the usual name libz.a so that every -lz and FindZLIB finds it
build_zlib() {
    local src=$1 b="$work/build/zlib"
    cmake -S "$src" -B "$b" "${cmake_args[@]}"
    cmake --build "$b" -j "$jobs" --target zlibstatic
    install -D -m644 "$b/libzlibstatic.a" "$staging/lib/libz.a"
    install -D -m644 -t "$staging/include" "$src/zlib.h" "$b/zconf.h"
    local version
    version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
    write_pc zlib "zlib" "zlib compression library" "$version" "-lz" "" ""
}

# write_pc FILE NAME DESCRIPTION VERSION LIBS LIBS_PRIVATE CFLAGS_EXTRA
write_pc() {
    mkdir -p "$staging/lib/pkgconfig"
    cat >"$staging/lib/pkgconfig/$1.pc" <<EOF
prefix=$staging
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $3
Version: $4
Libs: -L\${libdir} $5
Libs.private: $6
Cflags: -I\${includedir}$7
EOF
}

# libzip: Windows' own CNG for the crypto, no other back end. zip.h declares dllimport unless ZIP_STATIC
# is defined; the static build's generated zipconf.h defines it, so consumers need no flag of their own.
build_libzip() {
    cmake_package libzip "$1" -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    local pc="$staging/lib/pkgconfig/libzip.pc"
    grep -q '^#define ZIP_STATIC' "$staging/include/zipconf.h"
    grep -q '^Libs.private:.*-lbcrypt' "$pc" || sed -i -e 's/^Libs.private:.*/& -lbcrypt/' "$pc"
    grep -q '^Libs.private:' "$pc" || echo "Libs.private: -lz -lbcrypt" >>"$pc"
}

# Crypto++: its GNUmakefile; without _WIN32_WINNT it targets Windows XP. The ISA-specific files are
# compiled with their own flags and chosen at run time. Debian names the library libcrypto++ and keeps
# the headers in crypto++/ with cryptopp/ beside it; upstream installs no .pc file.
build_cryptopp() {
    local src=$1
    make -C "$src" -j "$jobs" static CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib" \
        CPPFLAGS="-D_WIN32_WINNT=0x0A00" CXXFLAGS="-DNDEBUG -g0 -O3"
    make -C "$src" install-lib PREFIX="$staging"
    ln -sfn crypto++ "$staging/include/cryptopp"
    local version
    version=$(sed -n 's/^#define CRYPTOPP_VERSION \([0-9]\)\([0-9]\)\([0-9]\).*/\1.\2/p' "$src/config_ver.h")
    write_pc libcrypto++ "Crypto++" "Crypto++ cryptographic library" "$version" "-lcrypto++" "-lbcrypt" ""
}

build_cli11() {
    cmake_package cli11 "$1" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF \
        -DCLI11_PRECOMPILED=OFF -DCLI11_SINGLE_FILE=OFF
}

build_nlohmann_json() {
    cmake_package nlohmann-json3 "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# libjpeg-turbo: the SIMD code needs nasm; libtiff's .pc file requires libjpeg.pc
build_libjpeg_turbo() {
    cmake_package libjpeg-turbo "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

build_libpng() {
    cmake_package libpng1.6 "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON
}

build_tiff() {
    cmake_package tiff "$1" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
        -Dzlib=ON -Djpeg=ON -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF \
        -Djpeg12=OFF -Dpixarlog=ON
}

# GraphicsMagick: Q16 as on Debian, the C API and Magick++, every coder built in, the delegates the
# project reads (JPEG, PNG, TIFF, zlib) and no others. Its .pc files list no private libraries, so static
# links fail until they carry the ones its own configure found.
build_graphicsmagick() {
    local src=$1 b="$work/build/graphicsmagick"
    mkdir -p "$b"
    (cd "$b" && env "${autotools_env[@]}" "$src/configure" --host="$host" --prefix="$staging" \
        --enable-static --disable-shared --without-modules --with-magick-plus-plus --disable-openmp \
        --with-quantum-depth=16 --disable-installed --without-perl --without-x \
        --with-jpeg --with-png --with-tiff --with-zlib \
        --without-bzlib --without-dps --without-fpx --without-gs --without-jbig --without-webp --without-heif \
        --without-jp2 --without-jxl --without-lcms2 --without-lzma --without-trio --without-ttf --without-wmf \
        --without-xml --without-zstd)
    make -C "$b" -j "$jobs"
    make -C "$b" install
    local libs
    libs=$(awk '/--libs\)/ { getline; print; exit }' "$staging/bin/GraphicsMagick-config" |
        sed "s/^ *echo '//; s/'\$//" | tr ' ' '\n' | grep -v -e '^-L' -e '^-lGraphicsMagick$' -e '^$' | tr '\n' ' ')
    [ -n "$libs" ] || die "no private libraries found in GraphicsMagick-config"
    echo "GraphicsMagick's private libraries: $libs"
    local pc
    for pc in GraphicsMagick GraphicsMagickWand; do
        [ -f "$staging/lib/pkgconfig/$pc.pc" ] || continue
        sed -i '/^Libs.private:/d' "$staging/lib/pkgconfig/$pc.pc"
        echo "Libs.private: $libs" >>"$staging/lib/pkgconfig/$pc.pc"
    done
}

build_googletest() {
    cmake_package googletest "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_build_tests=OFF \
        -Dgmock_build_tests=OFF
}

# benchmark: its version comes from git, which a source package is not; Debian passes it in the same way
build_benchmark() {
    local version
    version=$(basename "$1")
    cmake_package benchmark "$1" -DGIT_VERSION="${version#*-}" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF
}

for p in "${packages[@]}"; do
    src=$(fetch_source "$p")
    case "$p" in
    zlib) run_logged zlib build_zlib "$src" ;;
    libzip) run_logged libzip build_libzip "$src" ;;
    libcrypto++) run_logged libcrypto++ build_cryptopp "$src" ;;
    cli11) run_logged cli11 build_cli11 "$src" ;;
    nlohmann-json3) run_logged nlohmann-json3 build_nlohmann_json "$src" ;;
    libjpeg-turbo) run_logged libjpeg-turbo build_libjpeg_turbo "$src" ;;
    libpng1.6) run_logged libpng1.6 build_libpng "$src" ;;
    tiff) run_logged tiff build_tiff "$src" ;;
    graphicsmagick) run_logged graphicsmagick build_graphicsmagick "$src" ;;
    googletest) run_logged googletest build_googletest "$src" ;;
    benchmark) run_logged benchmark build_benchmark "$src" ;;
    esac
done

# programs, manual pages and documentation are not needed to build against the prefix
rm -rf "${staging:?}/bin" "$staging/share/man" "$staging/share/doc" "$staging/share/GraphicsMagick"*
find "$staging" -name '*.la' -delete
find "$staging/lib" -name '*.a' -exec "$host-strip" --strip-debug {} +

run_logged smoke-test "$windows_dir/smoke-test.sh" "$staging"
tail -5 "$work/log/smoke-test.log" >&2

# the text files (.pc, CMake package files) name the final prefix, then the prefix moves into place
grep -rlIF -- "$staging" "$staging" | while read -r f; do sed -i "s|$staging|$prefix|g" "$f"; done
{
    echo "key $key"
    echo "$key_text"
    echo "fetched:"
    cat "$work/log/versions.txt"
    echo "build times:"
    cat "$work/log/times.txt"
    echo "total $(($(date +%s) - total_start))s"
} >"$staging/unquelm-deps.txt"
publish_prefix "$staging" "$prefix"
say "built the dependencies in $(($(date +%s) - total_start))s"
if [ "${UNQUELM_DEPS_KEEP_WORK:-0}" != 1 ]; then
    rm -rf "$work/build" "$work/src"
fi
finish
