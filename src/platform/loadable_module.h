// SPDX-License-Identifier: MIT
// A module (a shared library; a DLL on Windows) loaded at run time by its full path, and the folder of
// the running program, where the installed modules lie. A module once loaded stays loaded for the life
// of the process: the libraries it starts may leave exit handlers inside it.
#pragma once

#include <string>

class CLoadableModule {
public:
    // Loads the module file strPath (UTF-8), resolving all its symbols now; false with the system's
    // reason in Why().
    bool Load(const std::string& strPath);
    // The address of the function szName the module exports; null when it exports none by that name or
    // no module is loaded.
    void* Function(const char* szName) const;
    // The system's reason why Load failed; empty after a success.
    const std::string& Why() const { return m_strWhy; }

private:
    // never released, see above
    void* m_hModule = nullptr;
    std::string m_strWhy;
};

// The folder of the running program's executable, its links resolved, ending in a separator; empty when
// the system does not say.
std::string ExecutableFolder();
