// SPDX-License-Identifier: MIT
#include "child_process.h"

#include "payload_writer.h"

#include <thread>

std::string CChildProcess::Err() const {
    return ReadFileBytes(m_strErrFile);
}

bool CChildProcess::WaitForErr(const std::string& strText, std::chrono::seconds bound) const {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (Err().find(strText) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
