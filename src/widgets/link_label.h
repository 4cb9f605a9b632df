// SPDX-License-Identifier: MIT
// CLinkLabel: a label that works as a web link. It draws its text in the palette's link colour, in its
// parent's font underlined, at its top-left corner; from the second pointer move over the text on it shows
// a hand cursor, and a left click on the text (not beside or below it) opens the target through ShellOpen.
// It is a tab stop: Enter or Space opens the target, and a focus that came from the keyboard is marked by
// a dotted rectangle around the text.
// The text is taken once, at construction (or at Attach); later changes of the label's text are not drawn.
// Without a parent there is no underline font, and the label then neither shows the hand nor opens.
#pragma once

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <string>

class CLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLinkLabel(QWidget* pParent = nullptr);
    explicit CLinkLabel(const QString& strText, QWidget* pParent = nullptr);

    // Takes the label's current text as the text to show, and measures it again when needed.
    void Attach();
    // What a click on the text opens.
    void SetTarget(const std::string& strTarget) { m_strTarget = strTarget; }
    const std::string& Target() const { return m_strTarget; }
    const QString& LinkText() const { return m_strText; }
    // Opens the target, as a click on the text does.
    void Activate();
    // True while the label has the focus and it came from the keyboard: the focus mark is drawn.
    bool HasKeyboardFocus() const { return hasFocus() && m_bKeyboardFocus; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void MakeFont();
    void MeasureIfNeeded();
    bool IsOnText(const QPoint& point) const;

    QString m_strText;
    std::string m_strTarget;
    QFont m_underlineFont;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    bool m_bFontMade = false;
    bool m_bTracking = false;
    bool m_bExtentKnown = false;
    bool m_bKeyboardFocus = false;
    QCursor m_handCursor;
    QCursor m_arrowCursor;
};
