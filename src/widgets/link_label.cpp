// SPDX-License-Identifier: MIT
#include "link_label.h"

#include "shell_open.h"
#include "system_colors.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CLinkLabel::CLinkLabel(QWidget* pParent) : CLinkLabel(QString(), pParent) {}

CLinkLabel::CLinkLabel(const QString& strText, QWidget* pParent)
    : QLabel(strText, pParent), m_handCursor(Qt::PointingHandCursor), m_arrowCursor(Qt::ArrowCursor) {
    // Mouse tracking lets mouseMoveEvent arrive with no button held, which the hand cursor over
    // the text depends on.
    setMouseTracking(true);
    // reached with Tab only: a click opens the link without taking the focus
    setFocusPolicy(Qt::TabFocus);
    // Attach copies the text just given to QLabel into m_strText; the text is not measured yet,
    // because the underline font is only made at the first paint.
    Attach();
}

void CLinkLabel::Activate() {
    ShellOpen(m_strTarget);
}

void CLinkLabel::Attach() {
    m_strText = text();
    // Clearing the flag makes the next MeasureIfNeeded measure the new text, so the hit box
    // follows the text that is drawn.
    m_bExtentKnown = false;
    update();
}

// The font comes from the parent, not from this label, so the hit box matches what paintEvent
// draws; with no parent, m_bFontMade stays false and nothing is ever measured.
void CLinkLabel::MakeFont() {
    if (parentWidget() == nullptr)
        return;
    m_underlineFont = parentWidget()->font();
    m_underlineFont.setUnderline(true);
    m_bFontMade = true;
}

void CLinkLabel::MeasureIfNeeded() {
    // Measuring waits for the font: before the first paint, and with no parent, the extent stays
    // unknown and hover and click do nothing.
    if (m_bExtentKnown || !m_bFontMade)
        return;
    const QFontMetrics metrics(m_underlineFont);
    m_nTextWidth = metrics.horizontalAdvance(m_strText);
    m_nTextHeight = metrics.height();
    m_bExtentKnown = true;
}

bool CLinkLabel::IsOnText(const QPoint& point) const {
    // The hit box is one line of text from the top-left corner: for text 60 x 15, (59, 14) hits
    // and (60, 0) does not, so a click beside or below the text opens nothing.
    return point.x() >= 0 && point.x() < m_nTextWidth && point.y() >= 0 && point.y() < m_nTextHeight;
}

void CLinkLabel::paintEvent(QPaintEvent*) {
    if (!m_bFontMade)
        MakeFont();
    QPainter painter(this);
    // If the font could not be made, the text is drawn in the painter's default font, not
    // underlined.
    if (m_bFontMade)
        painter.setFont(m_underlineFont);
    // the palette's link colour; where a theme's link colour reads poorly on its window colour, it is
    // moved toward the text colour until it reads
    painter.setPen(ReadableOn(palette().color(QPalette::Link), palette().color(QPalette::Window),
                              palette().color(QPalette::WindowText)));
    // one line from the top-left corner, ampersands shown as they are
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), m_strText);
    if (hasFocus() && m_bKeyboardFocus) {
        const QFontMetrics metrics = painter.fontMetrics();
        // The box is one pixel wider than the text but never wider than the widget, and the
        // adjusted(-1) keeps the 1-pixel pen inside it: for text 60 wide in a widget 50 wide, the
        // rectangle covers columns 0 to 49.
        const QRect rcText(0, 0, std::min(metrics.horizontalAdvance(m_strText) + 1, width()), metrics.height());
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rcText.adjusted(0, 0, -1, -1));
    }
}

void CLinkLabel::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Activate();
        // Accepting the key stops it from being passed on to the parent widget after the link has
        // opened.
        pEvent->accept();
        return;
    default:
        QLabel::keyPressEvent(pEvent);
    }
}

void CLinkLabel::focusInEvent(QFocusEvent* pEvent) {
    QLabel::focusInEvent(pEvent);
    // The old mark is passed in because IsKeyboardFocus keeps it for window and popup focus
    // changes; update repaints the dotted rectangle.
    m_bKeyboardFocus = IsKeyboardFocus(pEvent, m_bKeyboardFocus);
    update();
}

void CLinkLabel::focusOutEvent(QFocusEvent* pEvent) {
    QLabel::focusOutEvent(pEvent);
    m_bKeyboardFocus = IsKeyboardFocus(pEvent, m_bKeyboardFocus);
    update();
}

void CLinkLabel::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!m_bTracking) {
        // the first move only arms the leave notification; the cursor stays as it is
        m_bTracking = true;
    } else {
        MeasureIfNeeded();
        // Until the text has been measured, the arrow is shown even when the pointer is over the
        // text.
        setCursor(m_bExtentKnown && IsOnText(pEvent->position().toPoint()) ? m_handCursor : m_arrowCursor);
    }
    QLabel::mouseMoveEvent(pEvent);
}

void CLinkLabel::leaveEvent(QEvent* pEvent) {
    // Clearing the flag makes the first move after the pointer comes back only re-arm tracking, so
    // the hand appears from the second move.
    m_bTracking = false;
    setCursor(m_arrowCursor);
    QLabel::leaveEvent(pEvent);
}

void CLinkLabel::mousePressEvent(QMouseEvent* pEvent) {
    // Only the left button opens the link; every press, open or not, still reaches QLabel.
    if (pEvent->button() == Qt::LeftButton) {
        MeasureIfNeeded();
        if (m_bExtentKnown && IsOnText(pEvent->position().toPoint()))
            Activate();
    }
    QLabel::mousePressEvent(pEvent);
}
