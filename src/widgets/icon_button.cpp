// SPDX-License-Identifier: MIT
#include "icon_button.h"

#include "frame_3d.h"
#include "system_colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

CIconButton::IconProvider& IconProviderSlot() {
    static CIconButton::IconProvider provider;
    return provider;
}

// The system's embossed look of a disabled image: its dark shape once in the light colour moved one pixel
// right and down, then in the shadow colour in place. Light pixels count as background, as they would in
// the two-colour copy of the image.
void DrawEmbossed(QPainter& painter, const QPoint& at, const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int nY = 0; nY < image.height(); ++nY) {
        const QRgb* pSrc = reinterpret_cast<const QRgb*>(image.constScanLine(nY));
        QRgb* pDst = reinterpret_cast<QRgb*>(mask.scanLine(nY));
        for (int nX = 0; nX < image.width(); ++nX) {
            if (qAlpha(pSrc[nX]) >= 128 && qGray(pSrc[nX]) < 192)
                pDst[nX] = qRgba(0, 0, 0, 255);
        }
    }
    auto tinted = [&mask](const QColor& color) {
        QImage out = mask;
        QPainter tint(&out);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(out.rect(), color);
        return out;
    };
    painter.drawImage(at + QPoint(1, 1), tinted(CSystemColors::Get(COLOR_BTNHIGHLIGHT)));
    painter.drawImage(at, tinted(CSystemColors::Get(COLOR_BTNSHADOW)));
}

} // namespace

CIconButton::CIconButton(QWidget* pParent) : CIconButton(QString(), pParent) {}

CIconButton::CIconButton(const QString& strCaption, QWidget* pParent)
    : QPushButton(strCaption, pParent), m_crInsideBack(CSystemColors::Get(COLOR_BTNFACE)),
      m_crInsideText(CSystemColors::Get(COLOR_BTNTEXT)), m_crOutsideBack(CSystemColors::Get(COLOR_BTNFACE)),
      m_crOutsideText(CSystemColors::Get(COLOR_BTNTEXT)), m_crFocusBack(CSystemColors::Get(COLOR_BTNFACE)) {
    // moves without a button held must arrive too, for the hover border
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CIconButton::IconProvider CIconButton::SetIconProvider(IconProvider provider) {
    IconProvider previous = std::move(IconProviderSlot());
    IconProviderSlot() = std::move(provider);
    return previous;
}

int CIconButton::LoadIcons(int nInId, int nOutId) {
    const IconProvider& provider = IconProviderSlot();
    QIcon inIcon;
    QIcon outIcon;
    if (provider) {
        inIcon = provider(nInId);
        if (nOutId != 0)
            outIcon = provider(nOutId);
    }
    return AttachIcons(inIcon, outIcon);
}

int CIconButton::AttachIcons(const QIcon& inIcon, const QIcon& outIcon) {
    ClearIcons();
    if (!inIcon.isNull()) {
        const QIcon* pIcons[2] = {&inIcon, &outIcon};
        for (int i = 0; i < 2; ++i) {
            if (pIcons[i]->isNull())
                continue;
            const QList<QSize> sizes = pIcons[i]->availableSizes();
            if (sizes.isEmpty() || sizes.first().isEmpty()) {
                ClearIcons();
                return 1;
            }
            m_icons[i].icon = *pIcons[i];
            // an icon's size is taken as twice its hot spot, which lies at its centre
            m_icons[i].nWidth = 2 * unsigned(sizes.first().width() / 2);
            m_icons[i].nHeight = 2 * unsigned(sizes.first().height() / 2);
        }
    }
    update();
    return 0;
}

void CIconButton::ClearIcons() {
    for (SIconEntry& entry : m_icons)
        entry = SIconEntry();
}

void CIconButton::CancelHover() {
    if (m_bHover) {
        m_bHover = false;
        update();
    }
}

void CIconButton::mouseMoveEvent(QMouseEvent* pEvent) {
    QPushButton::mouseMoveEvent(pEvent);
    const bool bOverButton = rect().contains(pEvent->position().toPoint());
    // a button entered with the left mouse button held does not light up
    if ((pEvent->buttons() & Qt::LeftButton) && !m_bHover)
        return;
    if (bOverButton && QApplication::activeWindow() != nullptr) {
        if (!m_bHover) {
            m_bHover = true;
            update();
        }
        return;
    }
    CancelHover();
}

void CIconButton::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // the second click of a double click presses the button again, so it gives a second click
    mousePressEvent(pEvent);
}

void CIconButton::leaveEvent(QEvent* pEvent) {
    QPushButton::leaveEvent(pEvent);
    CancelHover();
}

void CIconButton::focusInEvent(QFocusEvent* pEvent) {
    QPushButton::focusInEvent(pEvent);
    m_bKeyboardFocus = IsKeyboardFocus(pEvent, m_bKeyboardFocus);
    update();
}

void CIconButton::focusOutEvent(QFocusEvent* pEvent) {
    QPushButton::focusOutEvent(pEvent);
    m_bKeyboardFocus = IsKeyboardFocus(pEvent, m_bKeyboardFocus);
    CancelHover();
    update();
}

bool CIconButton::event(QEvent* pEvent) {
    const bool bResult = QPushButton::event(pEvent);
    // the window holding the button was deactivated
    if (pEvent->type() == QEvent::WindowDeactivate)
        CancelHover();
    return bResult;
}

void CIconButton::changeEvent(QEvent* pEvent) {
    QPushButton::changeEvent(pEvent);
    if (pEvent->type() == QEvent::EnabledChange) {
        // only when this button itself is disabled, not when a parent is
        if (!isEnabled() && testAttribute(Qt::WA_ForceDisabled)) {
            HandFocusOn();
            CancelHover();
        }
    }
}

void CIconButton::HandFocusOn() {
    QWidget* pParent = parentWidget();
    if (pParent == nullptr)
        return;
    // the next tab stop after this button among the parent's controls, searching forward and wrapping
    for (QWidget* pNext = nextInFocusChain(); pNext != nullptr && pNext != this; pNext = pNext->nextInFocusChain()) {
        if (pNext != pParent && pParent->isAncestorOf(pNext) && pNext->isEnabled() && pNext->isVisible() &&
            (pNext->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            // the focus mark travels on only when it was showing here
            pNext->setFocus(m_bKeyboardFocus ? Qt::TabFocusReason : Qt::OtherFocusReason);
            return;
        }
    }
    pParent->setFocus(Qt::OtherFocusReason);
}

void CIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!mask().isEmpty())
        painter.setClipRegion(mask());

    m_bPressed = isDown();
    m_bFocused = hasFocus();
    m_bDisabled = !isEnabled();

    const QRect rcItem = rect();
    if (m_bHover || m_bPressed)
        painter.fillRect(rcItem, m_crInsideBack);
    else if (m_bFocused)
        painter.fillRect(rcItem, m_crFocusBack);
    else
        painter.fillRect(rcItem, m_crOutsideBack);

    if (m_bPressed)
        Draw3dFrame(painter, rcItem, CSystemColors::Get(COLOR_BTNSHADOW), CSystemColors::Get(COLOR_BTNHIGHLIGHT));
    else if (m_bHover)
        Draw3dFrame(painter, rcItem, CSystemColors::Get(COLOR_BTNHIGHLIGHT), CSystemColors::Get(COLOR_BTNSHADOW));

    // rectangles as left, top, right, bottom with right and bottom outside, like the drawing rules
    int nTextLeft = rcItem.left();
    int nTextTop = rcItem.top();
    int nTextRight = rcItem.left() + rcItem.width();
    int nTextBottom = rcItem.top() + rcItem.height();
    const QString strCaption = text();

    if (!m_icons[0].icon.isNull()) {
        const bool bUseOut = !m_icons[1].icon.isNull() && !m_bPressed && !m_bHover;
        const SIconEntry& entry = m_icons[bUseOut ? 1 : 0];
        const int nW = int(entry.nWidth);
        const int nH = int(entry.nHeight);
        int nIconLeft = nTextLeft;
        int nIconTop = nTextTop;
        const int nIconRight = nTextRight;
        const int nIconBottom = nTextBottom;
        if (!strCaption.isEmpty()) {
            nIconLeft += 3;
            nTextLeft += nW + 3;
        } else {
            // signed halves truncate toward zero, so a too large icon is centred with a negative offset
            nIconLeft += (nIconRight - nIconLeft - nW) / 2;
        }
        nIconTop += (nIconBottom - nIconTop - nH) / 2;
        int nShift = m_bPressed ? 1 : 0;
        // drawn at the icon's own size, whatever size the placement took it for
        const QPixmap pixmap = entry.icon.pixmap(entry.icon.availableSizes().first(), devicePixelRatio());
        painter.save();
        painter.setClipRect(QRect(QPoint(nIconLeft + nShift, nIconTop + nShift),
                                  QPoint(nIconRight + nShift - 1, nIconBottom + nShift - 1)),
                            Qt::IntersectClip);
        const QPoint at(nIconLeft + nShift, nIconTop + nShift);
        if (m_bDisabled)
            DrawEmbossed(painter, at, pixmap);
        else
            painter.drawPixmap(at, pixmap);
        painter.restore();
    }

    if (!strCaption.isEmpty()) {
        if (m_bPressed) {
            ++nTextLeft;
            ++nTextTop;
            ++nTextRight;
            ++nTextBottom;
        }
        const QRect rcSpace(nTextLeft, nTextTop, nTextRight - nTextLeft, nTextBottom - nTextTop);
        const int nFlags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic;
        const QRect rcMeasured =
            painter.fontMetrics().boundingRect(QRect(nTextLeft, nTextTop, rcSpace.width(), 0x7FFF), nFlags, strCaption);
        QRect rcText(nTextLeft, nTextTop, rcMeasured.width(), rcMeasured.height());
        rcText.translate((rcSpace.width() - rcText.width()) / 2, (rcSpace.height() - rcText.height()) / 2);
        if (m_bDisabled) {
            painter.setPen(CSystemColors::Get(COLOR_BTNHIGHLIGHT));
            painter.drawText(rcText.translated(1, 1), nFlags, strCaption);
            painter.setPen(CSystemColors::Get(COLOR_BTNSHADOW));
            painter.drawText(rcText, nFlags, strCaption);
        } else {
            painter.setPen(m_bHover || m_bPressed ? m_crInsideText : m_crOutsideText);
            painter.drawText(rcText, nFlags, strCaption);
        }
    }

    if (m_bFocused && m_bKeyboardFocus) {
        // dotted, inside the border, in the caption's colour so that it shows on any face
        QPen pen(m_bHover || m_bPressed ? m_crInsideText : m_crOutsideText, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rcItem.adjusted(2, 2, -3, -3));
    }
}
