// SPDX-License-Identifier: MIT
#include "non_regular_file.h"

std::string MakeNonRegularFile(const std::string&) {
    return "\\\\.\\NUL";
}

std::vector<std::string> EndlessDevices() {
    return {};
}

std::vector<std::string> FullDevices() {
    return {};
}
