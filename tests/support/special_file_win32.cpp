// SPDX-License-Identifier: MIT
#include "special_file.h"

// The folder is ignored; the Windows null device serves as a file that is not regular.
std::string MakeNonRegularFile(const std::string&) {
    return "\\\\.\\NUL";
}

std::vector<std::string> EndlessDevices() {
    return {};
}

std::vector<std::string> FullDevices() {
    return {};
}
