// SPDX-License-Identifier: MIT
#include "page_banner.h"

#include "caption_banner.h"

#include "system_colors.h"

void SetupPageBanner(CCaptionBanner* pBanner) {
    pBanner->m_strFaceName = QStringLiteral("Verdana");
    pBanner->m_nFontHeight = 14;
    pBanner->m_nFontWeight = 700;
    // The title is written in the button face over the dark left part of the gradient, which ends in
    // that face. Under a dark palette the face is dark too: the title then takes the text colour, which
    // such a palette makes light.
    const QColor crFace = CSystemColors::Get(COLOR_BTNFACE);
    const QColor crText = CSystemColors::Get(COLOR_BTNTEXT);
    pBanner->m_crText = RelativeLuminance(crFace) >= RelativeLuminance(crText) ? crFace : crText;
}
