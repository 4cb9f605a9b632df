// SPDX-License-Identifier: MIT
#include "non_regular_file.h"

#include <sys/stat.h>

std::string MakeNonRegularFile(const std::string& strPath) {
    return ::mkfifo(strPath.c_str(), 0600) == 0 ? strPath : std::string();
}

std::vector<std::string> EndlessDevices() {
    return {"/dev/zero"};
}

std::vector<std::string> FullDevices() {
    return {"/dev/full"};
}
