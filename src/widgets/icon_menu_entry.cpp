// SPDX-License-Identifier: MIT
#include "icon_menu_entry.h"

#include "hls_color.h"
#include "system_colors.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QColor Adjusted(int nSystemColor, int nLightPercent, int nSatPercent) {
    return CSystemColors::Shade(nSystemColor, nLightPercent, nSatPercent);
}

// A rectangle from left, top to right, bottom (right and bottom outside) outlined with a one-pixel pen
// and filled inside it.
void DrawFramedRect(QPainter& painter, int nLeft, int nTop, int nRight, int nBottom, const QColor& crPen,
                    const QColor& crFill) {
    // Nothing is drawn for a zero or negative span. With 0, 0, 22, 20 the fill covers 22 x 20 and
    // the edges lie on rows 0 and 19 and on columns 0 and 21.
    if (nRight <= nLeft || nBottom <= nTop)
        return;
    const QRect rc(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    painter.fillRect(rc, crFill);
    painter.fillRect(QRect(nLeft, nTop, rc.width(), 1), crPen);
    painter.fillRect(QRect(nLeft, nBottom - 1, rc.width(), 1), crPen);
    painter.fillRect(QRect(nLeft, nTop, 1, rc.height()), crPen);
    painter.fillRect(QRect(nRight - 1, nTop, 1, rc.height()), crPen);
}

// The image as a one-colour silhouette: every pixel it covers in the colour.
QImage Silhouette(const QPixmap& pixmap, const QColor& color) {
    // The conversion to 32-bit ARGB lets each scan line be read as QRgb. Pixels with alpha 128 or
    // more take the colour; the rest become fully transparent.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int nY = 0; nY < image.height(); ++nY) {
        QRgb* pLine = reinterpret_cast<QRgb*>(image.scanLine(nY));
        for (int nX = 0; nX < image.width(); ++nX)
            pLine[nX] = qAlpha(pLine[nX]) >= 128 ? color.rgb() : qRgba(0, 0, 0, 0);
    }
    return image;
}

// The menu check mark, a tick in the text colour within the 22-pixel band.
void DrawCheckMark(QPainter& painter, int nX, int nY, const QColor& color) {
    // Each pass draws the tick one row lower, giving a stroke three pixels thick. The first pass
    // sets 1,4 2,5 3,6 going down, then 4,5 5,4 6,3 7,2 going up, relative to nX, nY.
    for (int i = 0; i < 3; ++i) {
        painter.fillRect(QRect(nX + 1, nY + 4 + i, 1, 1), color);
        painter.fillRect(QRect(nX + 2, nY + 5 + i, 1, 1), color);
        painter.fillRect(QRect(nX + 3, nY + 6 + i, 1, 1), color);
        for (int j = 0; j < 4; ++j)
            painter.fillRect(QRect(nX + 4 + j, nY + 5 - j + i, 1, 1), color);
    }
}

} // namespace

CIconMenuEntry::CIconMenuEntry(const QMenu* pMenu, const QAction* pAction, uint32_t nId, bool bOwnerDrawn,
                               const QString& strText, const SIconMenuImage& image)
    : m_bValid(true), m_bSeparator(pAction->isSeparator()), m_bOwnerDrawn(bOwnerDrawn),
      m_bDisabled(!pAction->isEnabled()), m_bChecked(pAction->isCheckable() && pAction->isChecked()),
      m_bDefault(pMenu->defaultAction() == pAction), m_nId(nId) {
    // A separator keeps no text and no image list, so its extents are 0 and HasImage is false.
    if (!m_bSeparator) {
        m_strText = strText;
        m_pImageList = image.pImageList;
        m_nImageIndex = image.nImageIndex;
    }
}

QString CIconMenuEntry::CaptionText() const {
    const qsizetype nTab = m_strText.indexOf(u'\t');
    return nTab < 0 ? m_strText : m_strText.left(nTab);
}

QString CIconMenuEntry::ShortcutText() const {
    const qsizetype nTab = m_strText.indexOf(u'\t');
    return nTab < 0 ? QString() : m_strText.mid(nTab + 1);
}

QFont CIconMenuEntry::FontVariant(const QFont& font) const {
    QFont variant = font;
    // The default item is bold; any other item is forced back to normal weight when the given font
    // is bold. Measuring and painting both go through here, so widths match what is drawn.
    if (m_bDefault && font.weight() != QFont::Bold)
        variant.setWeight(QFont::Bold);
    else if (!m_bDefault && font.weight() == QFont::Bold)
        variant.setWeight(QFont::Normal);
    return variant;
}

int CIconMenuEntry::CaptionExtent(const QFont& font) const {
    QString strCaption = CaptionText();
    if (m_bSeparator || strCaption.isEmpty())
        return 0;
    const qsizetype nAmp = strCaption.indexOf(u'&');
    // Only the first "&" is dropped, because TextShowMnemonic draws it as an underline rather than
    // a character.
    if (nAmp >= 0)
        strCaption.remove(nAmp, 1);
    return QFontMetrics(FontVariant(font)).horizontalAdvance(strCaption);
}

int CIconMenuEntry::ShortcutExtent(const QFont& font) const {
    const QString strShortcut = ShortcutText();
    if (m_bSeparator || strShortcut.isEmpty())
        return 0;
    return QFontMetrics(FontVariant(font)).horizontalAdvance(strShortcut);
}

void CIconMenuEntry::Paint(QPainter& painter, const QRect& rcItem, bool bSelected) const {
    // left, top, right, bottom with right and bottom outside the item; 22 and 30 are menu positions
    const int nLeft = rcItem.x();
    const int nTop = rcItem.y();
    const int nRight = rcItem.x() + rcItem.width();
    const int nBottom = rcItem.y() + rcItem.height();
    const QColor crHighlight = CSystemColors::Get(COLOR_HIGHLIGHT);

    if (bSelected) {
        DrawFramedRect(painter, nLeft, nTop, nRight, nBottom, crHighlight,
                       m_bDisabled ? Adjusted(COLOR_BTNFACE, 73, 0) : Adjusted(COLOR_HIGHLIGHT, 70, -57));
    } else {
        // Unselected items fill the band up to x = 22 and the body from there, so the band lines
        // up across all items.
        painter.fillRect(QRect(nLeft, nTop, 22 - nLeft, nBottom - nTop), Adjusted(COLOR_BTNFACE, 20, 0));
        painter.fillRect(QRect(22, nTop, nRight - 22, nBottom - nTop), Adjusted(COLOR_BTNFACE, 95, -40));
    }

    if (m_bSeparator) {
        // The line is one pixel high at mid-height and runs from 30 pixels in to one short of the
        // right edge.
        const int nY = (nTop + nBottom) / 2;
        const int nFrom = nLeft + 30;
        const int nTo = nRight - 1; // not drawn
        if (nTo > nFrom)
            painter.fillRect(QRect(nFrom, nY, nTo - nFrom, 1), Adjusted(COLOR_BTNFACE, -18, 0));
        return;
    }

    const QString strCaption = CaptionText();
    // An item with no caption, including one whose text was never captured, shows only its
    // background.
    if (strCaption.isEmpty())
        return;

    // The fills are the face and highlight moved away from the text colour (pale under a light palette,
    // deep under a dark one); a theme's menu text that still reads poorly on them is moved toward black
    // or white until it reads.
    const QColor crFill = bSelected ? Adjusted(COLOR_HIGHLIGHT, 70, -57) : Adjusted(COLOR_BTNFACE, 95, -40);
    const QColor crText = m_bDisabled ? Adjusted(COLOR_BTNFACE, -18, 0)
                                      : ReadableOn(CSystemColors::Get(COLOR_MENUTEXT), crFill,
                                                   CSystemColors::IsDark() ? Qt::white : Qt::black);
    painter.save();
    painter.setFont(FontVariant(painter.font()));
    painter.setPen(crText);
    // Caption and shortcut share one rectangle starting at x = 30; the shortcut is right-aligned
    // 12 pixels short of its right edge.
    QRect rcText(QPoint(30, nTop), QPoint(nRight - 1, nBottom - 1));
    painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, strCaption);
    const QString strShortcut = ShortcutText();
    if (!strShortcut.isEmpty()) {
        rcText.setRight(rcText.right() - 12);
        painter.drawText(rcText, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, strShortcut);
    }
    painter.restore();

    QColor crCheck;
    if (m_bChecked) {
        // A checked item gets a framed box 19 pixels wide, one pixel inside the band. It is drawn
        // before the image or tick so that they sit on it.
        crCheck = m_bDisabled ? Adjusted(COLOR_BTNFACE, 73, 0)
                  : bSelected ? Adjusted(COLOR_HIGHLIGHT, 50, -50)
                              : Adjusted(COLOR_HIGHLIGHT, 70, -57);
        DrawFramedRect(painter, nLeft + 1, nTop + 1, nLeft + 20, nBottom - 1, crHighlight, crCheck);
    }

    const QPixmap* pImage = nullptr;
    // An index outside the list counts as no image, so the item falls through to the tick branch
    // or leaves the band empty.
    if (HasImage() && m_nImageIndex >= 0 && size_t(m_nImageIndex) < m_pImageList->size())
        pImage = &(*m_pImageList)[size_t(m_nImageIndex)];
    if (pImage != nullptr) {
        // Only the top-left 16 x 16 of the image is used.
        const QPixmap image = pImage->copy(0, 0, 16, 16);
        // A disabled image shows only its grey silhouette at offset 3. A selected, unchecked one
        // is drawn at offset 2 over a highlight-tinted silhouette at 4, so it looks lifted. In
        // every other case it sits at 3 with no shadow.
        if (m_bDisabled || (bSelected && !m_bChecked)) {
            const bool bHot = bSelected && !m_bDisabled;
            const int nLift = bHot ? 1 : 0;
            const QColor crShadow = bHot ? Adjusted(COLOR_HIGHLIGHT, 50, -66) : Adjusted(COLOR_BTNFACE, -27, 0);
            painter.drawImage(QPoint(nLeft + 3 + nLift, nTop + 3 + nLift), Silhouette(image, crShadow));
        }
        if (!m_bDisabled) {
            const int nOffset = bSelected && !m_bChecked ? 2 : 3;
            painter.drawPixmap(QPoint(nLeft + nOffset, nTop + nOffset), image);
        }
    } else if (m_bChecked) {
        // The tick appears only when there is no image, in the text colour, so a disabled item
        // gets a grey tick.
        DrawCheckMark(painter, nLeft + 5, nTop + 3, crText);
    }
}
