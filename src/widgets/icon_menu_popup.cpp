// SPDX-License-Identifier: MIT
#include "icon_menu_popup.h"

#include "hls_color.h"
#include "icon_menu.h"
#include "system_colors.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The border is one pixel; PM_MenuPanelWidth reports it and item drawing shifts by it.
constexpr int kFrameWidth = 1;

// Lets the QMenu lay out and paint its items through the icon menu operations. The menu hands each item's
// action over in the style option's styleObject (see CIconMenuPopup::initStyleOption).
class CIconMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override {
        switch (metric) {
        case PM_MenuPanelWidth:
            return kFrameWidth;
        // With no margins and no tear-off, the first item starts right at the inside's origin,
        // just within the border.
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuTearoffHeight:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, pOption, pWidget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override {
        // a disabled item can be selected, and then shows its own pale fill
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                           const QWidget* pWidget) const override {
        if (type == CT_MenuItem) {
            // styleObject holds the action only when CIconMenuPopup::initStyleOption filled the
            // option; other menus and unconverted actions get the base style's size.
            if (const QAction* pAction = qobject_cast<const QAction*>(pOption->styleObject)) {
                if (CIconMenu::IsActionOwnerDrawn(pAction))
                    return CIconMenu::MeasureEntry(pAction);
            }
        }
        return QProxyStyle::sizeFromContents(type, pOption, size, pWidget);
    }

    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override {
        if (element == CE_MenuItem) {
            const QAction* pAction = qobject_cast<const QAction*>(pOption->styleObject);
            const QMenu* pMenu = qobject_cast<const QMenu*>(pWidget);
            if (pAction != nullptr && pMenu != nullptr && CIconMenu::IsActionOwnerDrawn(pAction)) {
                // items are drawn in the coordinates of the menu's inside, the frame left out
                pPainter->save();
                // Translating by +1 while moving the rectangle by −1 keeps the item where the menu
                // placed it, in coordinates whose inside starts at 0, 0, which DrawEntry's bitmap
                // from the origin relies on.
                pPainter->translate(kFrameWidth, kFrameWidth);
                const QRect rcItem = pOption->rect.translated(-kFrameWidth, -kFrameWidth);
                const bool bSelected = (pOption->state & State_Selected) != 0;
                CIconMenu::DrawEntry(*pPainter, pMenu, CIconMenu::CommandId(pAction), rcItem, bSelected);
                pPainter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget) const override {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            // The panel gets the body fill plus the outline; the frame element draws only the
            // outline, along the rectangle's outermost pixels.
            if (element == PE_PanelMenu)
                pPainter->fillRect(pOption->rect, CSystemColors::Shade(COLOR_BTNFACE, 95, -40));
            pPainter->setPen(CSystemColors::Get(COLOR_BTNSHADOW));
            pPainter->setBrush(Qt::NoBrush);
            pPainter->drawRect(pOption->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
    }
};

} // namespace

CIconMenuPopup::CIconMenuPopup(QWidget* pOwner, QWidget* pParent) : QMenu(pParent), m_pOwner(pOwner) {
    auto* pStyle = new CIconMenuStyle;
    // The style is parented to the menu so it is deleted with it, since QWidget::setStyle does not
    // take ownership.
    pStyle->setParent(this);
    setStyle(pStyle);
    // Preparing on every showing remeasures changes in enabled, checked or default state, while
    // texts and images stay as first captured.
    connect(this, &QMenu::aboutToShow, this, [this] { CIconMenu::PreparePopup(this, m_pOwner); });
}

QAction* CIconMenuPopup::AddCommand(uint32_t nCommandId, const QString& strText) {
    QAction* pAction = addAction(strText);
    CIconMenu::SetCommandId(pAction, nCommandId);
    return pAction;
}

void CIconMenuPopup::initStyleOption(QStyleOptionMenuItem* pOption, const QAction* pAction) const {
    QMenu::initStyleOption(pOption, pAction);
    pOption->styleObject = const_cast<QAction*>(pAction);
}

void CIconMenuPopup::keyPressEvent(QKeyEvent* pEvent) {
    const QString strText = pEvent->text();
    // Only a single printable, non-space character counts, with no modifier other than Shift or
    // keypad; Alt+S or Space go to QMenu.
    const bool bCharacter = strText.size() == 1 && strText[0].isPrint() && !strText[0].isSpace() &&
                            (pEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (bCharacter && CIconMenu::IsOwnerDrawn(this)) {
        // the menu's own mnemonic search is not used: the typed character goes to FindMnemonic only
        const uint32_t nResult = CIconMenu::FindMnemonic(this, strText[0], CIconMenu::MF_POPUP);
        // A match makes the item active and feeds QMenu a synthetic Return, so it acts as if
        // chosen from the keyboard. Without a match the key is still consumed.
        if (nResult >> 16 == CIconMenu::MNC_EXECUTE) {
            const int nPosition = int(nResult & 0xFFFF);
            if (nPosition < actions().size()) {
                setActiveAction(actions().at(nPosition));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QMenu::keyPressEvent(&enter);
            }
        }
        pEvent->accept();
        return;
    }
    QMenu::keyPressEvent(pEvent);
}
