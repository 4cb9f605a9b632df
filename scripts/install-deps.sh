#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian 12 package that building, testing and running UnQuelm needs.
# Packages already present are skipped; sudo is used when not running as root.
set -euo pipefail
# shellcheck source=scripts/install-missing.sh
. "$(dirname "$0")/install-missing.sh"

packages=(
    build-essential cmake ninja-build pkg-config git
    clang clang-format libclang-rt-14-dev llvm
    qt6-base-dev libgl-dev
    libcrypto++-dev libzip-dev libgraphicsmagick++1-dev graphicsmagick libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    openssl zip unzip fp-utils xvfb xauth x11-utils
    libcli11-dev parallel hyperfine libimage-exiftool-perl time
    scdoc man-db librsvg2-bin xdg-utils desktop-file-utils appstream lintian
    bash-completion zsh fish
    libhivex-dev nlohmann-json3-dev
    libtsk-dev libewf-dev sleuthkit ewf-tools ntfs-3g mtools dosfstools e2fsprogs fdisk
    qt6-tools-dev qt6-l10n-tools
    at-spi2-core python3-pyatspi dbus fonts-noto-cjk pngquant
)

install_missing_packages "${packages[@]}"
