// SPDX-License-Identifier: MIT
#include "image_codec_loader.h"

#include "image_codec_api.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

constexpr char g_szModuleName[] = "unquelm-imaging.so";
constexpr char g_szCannotLoad[] = "the image library cannot be loaded";

// The folder of the running executable, the links to it resolved; empty when the system does not say.
std::string ExecutableFolder() {
    std::string strPath(4096, '\0');
    ssize_t nLength = readlink("/proc/self/exe", strPath.data(), strPath.size());
    if (nLength <= 0 || static_cast<size_t>(nLength) >= strPath.size())
        return {};
    strPath.resize(static_cast<size_t>(nLength));
    return strPath.substr(0, strPath.rfind('/') + 1);
}

} // namespace

CImageCodecLoader::CImageCodecLoader(std::vector<std::string> arrCandidates)
    : m_arrCandidates(std::move(arrCandidates)) {}

const SImageCodec* CImageCodecLoader::Codec() {
    std::call_once(m_once, [this] { Load(); });
    return m_pCodec;
}

void CImageCodecLoader::Load() {
    for (const std::string& strPath : m_arrCandidates) {
        if (access(strPath.c_str(), F_OK) != 0)
            continue;
        // the first module found is the one: a broken module is reported, not passed over for another
        void* hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (hModule == nullptr) {
            const char* szError = dlerror();
            m_strWhy = std::string(g_szCannotLoad) + ": " + (szError != nullptr ? szError : strPath);
            return;
        }
        auto pfnEntry = reinterpret_cast<PfnImageCodecEntry>(dlsym(hModule, g_szImageCodecEntry));
        const SImageCodec* pCodec = pfnEntry != nullptr ? pfnEntry() : nullptr;
        if (pCodec == nullptr || pCodec->nVersion != g_nImageCodecVersion) {
            // left loaded: it may have started the image library, whose exit handlers live in it
            m_strWhy = std::string(g_szCannotLoad) + ": " + strPath + " is no module of this version";
            return;
        }
        m_pCodec = pCodec;
        return;
    }
    m_strWhy = std::string(g_szCannotLoad) + ": " + g_szModuleName + " is missing";
}

CImageCodecLoader& CImageCodecLoader::ForThisProgram() {
    static CImageCodecLoader loader([] {
        std::vector<std::string> arrCandidates;
        std::string strFolder = ExecutableFolder();
        if (!strFolder.empty())
            arrCandidates.push_back(strFolder + g_szModuleName);
#ifdef UNQUELM_IMAGING_BUILD_PATH
        arrCandidates.push_back(UNQUELM_IMAGING_BUILD_PATH);
#endif
        return arrCandidates;
    }());
    return loader;
}
