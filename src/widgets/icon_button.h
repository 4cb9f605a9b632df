// CIconButton: the flat push button of the wizard. It shows an icon at its left and its caption centred
// in the rest, no border while the pointer is elsewhere, a raised one-pixel border while the pointer rests
// on it and a sunken one while it is pressed, never a focus rectangle, and an embossed look when disabled
// (disabling it hands the keyboard focus on to the next tab stop of its parent). Use it wherever a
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
    bool IsDefault() const { return isDefault(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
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
    QColor m_crInsideBack;
    QColor m_crInsideText;
    QColor m_crOutsideBack;
    QColor m_crOutsideText;
    QColor m_crFocusBack;
    SIconEntry m_icons[2];
};
