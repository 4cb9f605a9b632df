# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Shared by install-deps.sh, windows/install-tools.sh and windows/common.sh: the sudo prefix for apt when
# not running as root, and the installation of the Debian packages that are not installed yet. Sourced,
# not run.

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# Installs those of the packages named that are not installed; does nothing when all are.
install_missing_packages() {
    local p missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
