// SPDX-License-Identifier: MIT
#include "system_error.h"

#include <cstring>

std::string SystemErrorText(int nError) {
    return std::strerror(nError);
}
