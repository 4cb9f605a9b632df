// SPDX-License-Identifier: MIT
#include "loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

bool CLoadableModule::Load(const std::string& strPath) {
    // RTLD_LOCAL keeps this module's symbols from the modules loaded after it. A failed Load
    // leaves m_hModule null, so Function then gives null.
    m_hModule = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_hModule == nullptr) {
        const char* szError = ::dlerror();
        // dlerror may give null; the path then stands as the reason.
        m_strWhy = szError != nullptr ? szError : strPath;
        return false;
    }
    m_strWhy.clear();
    return true;
}

void* CLoadableModule::Function(const char* szName) const {
    return m_hModule != nullptr ? ::dlsym(m_hModule, szName) : nullptr;
}

std::string ExecutableFolder() {
    std::string strPath(4096, '\0');
    ssize_t nLength = ::readlink("/proc/self/exe", strPath.data(), strPath.size());
    // readlink writes no terminator. A result that fills all 4096 bytes may be cut short, so it
    // counts as a failure.
    if (nLength <= 0 || static_cast<size_t>(nLength) >= strPath.size())
        return {};
    strPath.resize(static_cast<size_t>(nLength));
    return strPath.substr(0, strPath.rfind('/') + 1);
}
