#include "link_label.h"

#include "shell_open.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CLinkLabel::CLinkLabel(QWidget* pParent) : CLinkLabel(QString(), pParent) {}

CLinkLabel::CLinkLabel(const QString& strText, QWidget* pParent)
    : QLabel(strText, pParent), m_handCursor(Qt::PointingHandCursor), m_arrowCursor(Qt::ArrowCursor) {
    setMouseTracking(true);
    Attach();
}

void CLinkLabel::Attach() {
    m_strText = text();
    m_bExtentKnown = false;
    update();
}

void CLinkLabel::MakeFont() {
    if (parentWidget() == nullptr)
        return;
    m_underlineFont = parentWidget()->font();
    m_underlineFont.setUnderline(true);
    m_bFontMade = true;
}

void CLinkLabel::MeasureIfNeeded() {
    if (m_bExtentKnown || !m_bFontMade)
        return;
    const QFontMetrics metrics(m_underlineFont);
    m_nTextWidth = metrics.horizontalAdvance(m_strText);
    m_nTextHeight = metrics.height();
    m_bExtentKnown = true;
}

bool CLinkLabel::IsOnText(const QPoint& point) const {
    return point.x() >= 0 && point.x() < m_nTextWidth && point.y() >= 0 && point.y() < m_nTextHeight;
}

void CLinkLabel::paintEvent(QPaintEvent*) {
    if (!m_bFontMade)
        MakeFont();
    QPainter painter(this);
    if (m_bFontMade)
        painter.setFont(m_underlineFont);
    painter.setPen(QColor(0, 0, 255));
    // one line from the top-left corner, ampersands shown as they are
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), m_strText);
}

void CLinkLabel::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!m_bTracking) {
        // the first move only arms the leave notification; the cursor stays as it is
        m_bTracking = true;
    } else {
        MeasureIfNeeded();
        setCursor(m_bExtentKnown && IsOnText(pEvent->position().toPoint()) ? m_handCursor : m_arrowCursor);
    }
    QLabel::mouseMoveEvent(pEvent);
}

void CLinkLabel::leaveEvent(QEvent* pEvent) {
    m_bTracking = false;
    setCursor(m_arrowCursor);
    QLabel::leaveEvent(pEvent);
}

void CLinkLabel::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        MeasureIfNeeded();
        if (m_bExtentKnown && IsOnText(pEvent->position().toPoint()))
            ShellOpen(m_strTarget);
    }
    QLabel::mousePressEvent(pEvent);
}
