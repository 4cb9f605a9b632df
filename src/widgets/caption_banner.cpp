// SPDX-License-Identifier: MIT
#include "caption_banner.h"

#include "system_colors.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>

CCaptionBanner::CCaptionBanner(QWidget* pParent) : QLabel(pParent), m_crText(CSystemColors::Get(COLOR_BTNFACE)) {}

void CCaptionBanner::SetTitle(const QString& strTitle) {
    setText(strTitle);
    update();
}

QImage CCaptionBanner::BuildBackground(int nWidth, int nHeight, const QColor& crFace) {
    QImage image(std::max(nWidth, 0), std::max(nHeight, 0), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    const QColor face = crFace.toRgb();
    // 64-bit, so that wide banners darken smoothly instead of overflowing the squared distance
    const int64_t nFr = face.red();
    const int64_t nFg = face.green();
    const int64_t nFb = face.blue();
    const int64_t nW2 = int64_t(nWidth) * nWidth;
    const int nStep = std::max(nWidth / 128, 1);
    int nX = nWidth;
    int64_t nD = 0;
    // strips from the right edge leftwards, darkening with the square of the distance from it
    while (nX > nStep) {
        nX -= nStep;
        nD += nStep;
        const QColor color(int(nFr - (nD * nD * nFr) / nW2), int(nFg - (nD * nD * nFg) / nW2),
                           int(nFb - (nD * nD * nFb) / nW2));
        painter.fillRect(QRect(nX, 0, nStep, nHeight), color);
    }
    painter.fillRect(QRect(0, 0, nX, nHeight), Qt::black);
    return image;
}

void CCaptionBanner::paintEvent(QPaintEvent*) {
    if (m_background.isNull())
        m_background = BuildBackground(width(), height(), CSystemColors::Get(COLOR_BTNFACE));
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_background);

    if (m_strFaceName.isEmpty()) {
        painter.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
    } else {
        if (!m_titleFont) {
            // where the system lacks the face, the banner's own face stands in rather than the one the
            // system would pick: Qt on Windows takes the first family it knows, under Wine a math face
            QFont titleFont(m_strFaceName);
            titleFont.setFamilies({m_strFaceName, font().family()});
            titleFont.setWeight(QFont::Weight(std::clamp(m_nFontWeight, 1, 1000)));
            titleFont.setItalic(false);
            titleFont.setUnderline(false);
            titleFont.setStrikeOut(false);
            // the height names the character cell, ascent plus descent, not the em size
            int nPixelSize = std::max(m_nFontHeight, 1);
            titleFont.setPixelSize(nPixelSize);
            if (QFontInfo(titleFont).family().compare(m_strFaceName, Qt::CaseInsensitive) == 0) {
                while (nPixelSize > 1 && QFontMetrics(titleFont).height() > m_nFontHeight)
                    titleFont.setPixelSize(--nPixelSize);
            } else {
                // The system lacks the face and substitutes one chosen for its language: under a CJK
                // locale a face whose tall line metrics would shrink the title to a few pixels. The
                // cell is then taken as the 1.2 em of a typical Latin face, whatever the locale.
                titleFont.setPixelSize(std::max(qRound(m_nFontHeight / 1.2), 1));
            }
            m_titleFont = titleFont;
        }
        painter.setFont(*m_titleFont);
    }
    painter.setPen(m_crText);
    QRect rcText = rect();
    rcText.setLeft(rcText.left() + 5);
    painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}
