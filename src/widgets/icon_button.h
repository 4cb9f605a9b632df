// SPDX-License-Identifier: MIT
// CIconButton: the flat push button of the wizard. It shows an icon at its left and its caption centred
// in the rest, no border while the pointer is elsewhere, a raised one-pixel border while the pointer rests
// on it and a sunken one while it is pressed, and an embossed look when disabled (disabling it hands the
// keyboard focus on to the next tab stop of its parent). A focus mark (a dotted rectangle inside the edge)
// shows only while the button holds a focus that came from the keyboard (Tab, Backtab, a shortcut):
// with the mouse, a focused button looks like any other. Use it wherever a
// QPushButton would go: setDefault() and the dialog's Enter handling work as for any push button, and
// clicked() is the click notification. Icons come either by resource id through LoadIcons(inId, outId),
// which asks the process-wide provider installed with SetIconProvider, or directly through
// AttachIcons(inIcon, outIcon); each icon is drawn at its own size (QIcon::availableSizes().first()).
// The five face and text colours are read from the palette once, at construction.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

#include <functional>

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    using IconProvider = std::function<QIcon(int nId)>;

    explicit CIconButton(QWidget* pParent = nullptr);
    explicit CIconButton(const QString& strCaption, QWidget* pParent = nullptr);

    // Installs the process-wide lookup from icon resource id to icon; returns the one it replaces.
    static IconProvider SetIconProvider(IconProvider provider);

    // Loads icon inId and, when outId is not 0, icon outId through the provider and attaches them.
    // An id the provider does not know gives no icon. Returns what AttachIcons returns.
    int LoadIcons(int nInId, int nOutId = 0);
    // Entry 0 (inIcon) is shown while hovered or pressed and whenever outIcon is null; outIcon otherwise.
    // Returns 1, holding no icon at all, when an icon's size cannot be read; else 0.
    int AttachIcons(const QIcon& inIcon, const QIcon& outIcon = QIcon());

    bool IsHover() const { return m_bHover; }
    // True while the button has the focus and it came from the keyboard: the focus mark is drawn.
    bool HasKeyboardFocus() const { return hasFocus() && m_bKeyboardFocus; }
    // Marks the button as one that pops up a menu (a child QMenu of the button): assistive technology
    // then sees a menu button whose open menu is its child.
    void SetOpensMenu(bool bOpensMenu) { m_bOpensMenu = bOpensMenu; }
    bool OpensMenu() const { return m_bOpensMenu; }
    bool IsDefault() const { return isDefault(); }

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    struct SIconEntry {
        QIcon icon;
        unsigned nWidth = 0;
        unsigned nHeight = 0;
    };

    void CancelHover();
    void HandFocusOn();
    void ClearIcons();

    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bFocused = false;
    bool m_bDisabled = false;
    bool m_bKeyboardFocus = false;
    bool m_bOpensMenu = false;
    QColor m_crInsideBack;
    QColor m_crInsideText;
    QColor m_crOutsideBack;
    QColor m_crOutsideText;
    QColor m_crFocusBack;
    SIconEntry m_icons[2];
};
