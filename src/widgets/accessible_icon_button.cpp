// SPDX-License-Identifier: MIT
#include "accessible_icon_button.h"

#include "icon_button.h"

#include <QMenu>

namespace {

// Qt asks each installed factory with the object's class name; answering nullptr for anything but
// a CIconButton widget leaves those objects to other factories.
QAccessibleInterface* IconButtonFactory(const QString& strClass, QObject* pObject) {
    if (strClass == QLatin1String("CIconButton") && pObject != nullptr && pObject->isWidgetType()) {
        return new CAccessibleIconButton(static_cast<CIconButton*>(pObject));
    }
    return nullptr;
}

// "&Next" reads as "Next", "A&&B" as "A&B"
QString WithoutMnemonic(const QString& strCaption) {
    // Each ampersand followed by another character is dropped and that character kept, so a lone
    // trailing ampersand survives: "Save&" stays "Save&".
    QString strResult;
    for (qsizetype i = 0; i < strCaption.size(); ++i) {
        if (strCaption[i] == QLatin1Char('&') && i + 1 < strCaption.size()) {
            ++i;
        }
        strResult += strCaption[i];
    }
    return strResult;
}

} // namespace

CAccessibleIconButton::CAccessibleIconButton(CIconButton* pButton) : QAccessibleWidget(pButton, QAccessible::Button) {}

void CAccessibleIconButton::InstallFactory() {
    // The function-local static runs the lambda on the first call only, so the factory is
    // registered once however often this is called.
    static const bool bInstalled = [] {
        QAccessible::installFactory(IconButtonFactory);
        return true;
    }();
    (void)bInstalled;
}

CIconButton* CAccessibleIconButton::Button() const {
    return static_cast<CIconButton*>(widget());
}

// Only direct-child menus that are visible right now count, so a menu appears as the button's
// child just while it is open.
QList<QMenu*> CAccessibleIconButton::OpenMenus() const {
    QList<QMenu*> arrMenus;
    for (QMenu* pMenu : Button()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (pMenu->isVisible()) {
            arrMenus.push_back(pMenu);
        }
    }
    return arrMenus;
}

QAccessible::Role CAccessibleIconButton::role() const {
    return Button()->OpensMenu() ? QAccessible::ButtonMenu : QAccessible::Button;
}

QString CAccessibleIconButton::text(QAccessible::Text eText) const {
    // An explicit accessible name wins; otherwise the caption is read without its mnemonic marker.
    if (eText == QAccessible::Name && Button()->accessibleName().isEmpty()) {
        return WithoutMnemonic(Button()->text());
    }
    return QAccessibleWidget::text(eText);
}

QAccessible::State CAccessibleIconButton::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button()->isDown();
    state.hasPopup = Button()->OpensMenu();
    // Expanded uses the same open-menu test as childCount, so the two always agree.
    state.expanded = !OpenMenus().isEmpty();
    return state;
}

int CAccessibleIconButton::childCount() const {
    return static_cast<int>(OpenMenus().size());
}

QAccessibleInterface* CAccessibleIconButton::child(int nIndex) const {
    const QList<QMenu*> arrMenus = OpenMenus();
    // An index outside the open menus, including any index when none is open, gives nullptr.
    return nIndex >= 0 && nIndex < arrMenus.size() ? QAccessible::queryAccessibleInterface(arrMenus[nIndex]) : nullptr;
}

int CAccessibleIconButton::indexOfChild(const QAccessibleInterface* pChild) const {
    if (pChild == nullptr) {
        return -1;
    }
    // An object that is not a QMenu casts to nullptr, which the list never holds, so it reports -1
    // like a menu that is not open.
    return static_cast<int>(OpenMenus().indexOf(qobject_cast<QMenu*>(pChild->object())));
}

QStringList CAccessibleIconButton::actionNames() const {
    QStringList arrNames;
    if (Button()->isEnabled()) {
        // A disabled button offers only the base class's actions.
        arrNames << (Button()->OpensMenu() ? showMenuAction() : pressAction());
    }
    return arrNames + QAccessibleWidget::actionNames();
}

void CAccessibleIconButton::doAction(const QString& strAction) {
    if (!Button()->isEnabled()) {
        return;
    }
    if (strAction == pressAction() || strAction == showMenuAction()) {
        Button()->click();
        return;
    }
    QAccessibleWidget::doAction(strAction);
}
