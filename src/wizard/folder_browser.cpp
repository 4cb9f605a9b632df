// SPDX-License-Identifier: MIT
#include "folder_browser.h"

#include "chooser_seam.h"
#include "file_facts.h"
#include "path_text.h"

namespace {
// A title longer than 259 characters keeps its first 259; shorter ones stay whole.
constexpr std::size_t g_nMaxTitle = 259;
}

CFolderBrowser::CFolderBrowser() : m_nFlags(0) {}

void CFolderBrowser::SetTitle(const std::string& strTitle) {
    m_strTitle = strTitle.substr(0, g_nMaxTitle);
}

// With no buffer it returns 1 before any chooser opens. Cancelling gives 0. An empty or non-folder
// choice gives 1 and leaves *pPath unchanged. Only a real folder records its last name and fills
// *pPath.
int CFolderBrowser::Browse(QWidget* pOwner, std::string* pPath) {
    if (pPath == nullptr) {
        return 1;
    }
    const std::optional<std::string> strChosen = CChooserSeam::GetExistingDirectory(pOwner, m_strTitle);
    if (!strChosen) {
        return 0;
    }
    if (strChosen->empty() || !IsFolder(*strChosen)) {
        return 1;
    }
    m_strDisplayName = PathFileName(*strChosen);
    *pPath = *strChosen;
    return 2;
}
