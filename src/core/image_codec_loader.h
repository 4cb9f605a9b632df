// SPDX-License-Identifier: MIT
// Loads the image library module on first use: the programs start without the image library and the
// dozens of libraries it depends on, and pay for them only when the first image is read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct SImageCodec;

class CImageCodecLoader {
public:
    // Tries the module files in order; the first that exists is loaded.
    explicit CImageCodecLoader(std::vector<std::string> arrCandidates);
    CImageCodecLoader(const CImageCodecLoader&) = delete;
    CImageCodecLoader& operator=(const CImageCodecLoader&) = delete;

    // The module's functions, loaded and the library initialised on the first call, once whatever the
    // thread; null when the module cannot be loaded, with Why() saying why. The module stays loaded for
    // the life of the process.
    const SImageCodec* Codec();
    // Why Codec() gave null; empty before the first call and after a success.
    const std::string& Why() const { return m_strWhy; }

    // The loader of this program: the module beside the running executable (the installed layout), else
    // where the build puts it.
    static CImageCodecLoader& ForThisProgram();

private:
    void Load();

    std::vector<std::string> m_arrCandidates;
    std::once_flag m_once;
    const SImageCodec* m_pCodec = nullptr;
    std::string m_strWhy;
};
