// SPDX-License-Identifier: MIT
// CAccessibleIconButton: what assistive technology (AT-SPI on Linux) sees of a CIconButton: a push button
// named after its caption (the mnemonic ampersand left out) unless it has an accessible name of its own,
// that can be pressed; a button that opens a menu is a menu button, and its menu, while open, is its child.
#pragma once

#include <QAccessibleWidget>

class CIconButton;
class QMenu;

class CAccessibleIconButton : public QAccessibleWidget {
public:
    explicit CAccessibleIconButton(CIconButton* pButton);

    // Makes Qt's accessibility use this interface for every CIconButton; installed once.
    static void InstallFactory();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text eText) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;

private:
    CIconButton* Button() const;
    QList<QMenu*> OpenMenus() const;
};
