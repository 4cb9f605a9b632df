#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian 12 package that cross-building UnQuelm and its dependencies for Windows x64 and
# testing them under Wine needs. Packages already present are skipped; sudo is used when not running as root.
set -euo pipefail
# shellcheck source=scripts/install-missing.sh
. "$(dirname "$0")/../install-missing.sh"

packages=(
    # the cross compilers (posix threads: std::thread and std::mutex), binutils and windres
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    # the build tools of the dependencies: CMake, autotools configure scripts, Crypto++'s GNUmakefile,
    # libjpeg-turbo's SIMD code, and Qt's host tools of the same version
    build-essential cmake ninja-build pkg-config make nasm perl python3 file xz-utils
    qt6-base-dev qt6-base-dev-tools
    # apt-get source unpacks with dpkg-source
    dpkg-dev
    # the man pages (made in every build) and the compiled help file quelmhlp.chm
    scdoc fp-utils
    # running the programs and their tests: 64-bit Wine, the wine command, a display for the widgets, and
    # Wine's own fonts (Tahoma and the others Windows dialogs are drawn with)
    wine wine64 xvfb xauth fonts-wine
    # the locale sources localedef compiles, so that Wine takes code pages 1252 and 932 from LANG
    locales
    # the installer and the portable archive, and unpacking it in the package test
    nsis zip unzip
    # the Windows screenshots: a window's picture, finding the window, making the pictures small
    graphicsmagick x11-utils pngquant
)

install_missing_packages "${packages[@]}"
