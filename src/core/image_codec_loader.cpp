// SPDX-License-Identifier: MIT
#include "image_codec_loader.h"

#include "image_codec_api.h"

#include "file_facts.h"
#include "loadable_module.h"

namespace {

// the module's file name as the build makes it ("unquelm-imaging.so", "unquelm-imaging.dll")
constexpr char g_szModuleName[] = UNQUELM_IMAGING_MODULE_NAME;
constexpr char g_szCannotLoad[] = "the image library cannot be loaded";

} // namespace

CImageCodecLoader::CImageCodecLoader(std::vector<std::string> arrCandidates)
    : m_arrCandidates(std::move(arrCandidates)) {}

const SImageCodec* CImageCodecLoader::Codec() {
    std::call_once(m_once, [this] { Load(); });
    return m_pCodec;
}

void CImageCodecLoader::Load() {
    for (const std::string& strPath : m_arrCandidates) {
        SFileFacts facts;
        int nError = 0;
        if (!QueryFileFacts(strPath, true, facts, nError))
            continue;
        // the first module found is the one: a broken module is reported, not passed over for another
        CLoadableModule module;
        if (!module.Load(strPath)) {
            m_strWhy = std::string(g_szCannotLoad) + ": " + module.Why();
            return;
        }
        auto pfnEntry = reinterpret_cast<PfnImageCodecEntry>(module.Function(g_szImageCodecEntry));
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
