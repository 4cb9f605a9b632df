#include "page_banner.h"

#include "caption_banner.h"

#include <QPalette>

void SetupPageBanner(CCaptionBanner* pBanner) {
    pBanner->m_strFaceName = QStringLiteral("Verdana");
    pBanner->m_nFontHeight = 14;
    pBanner->m_nFontWeight = 700;
    pBanner->m_crText = pBanner->palette().color(QPalette::Button);
}
