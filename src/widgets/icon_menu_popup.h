// SPDX-License-Identifier: MIT
// CIconMenuPopup: a QMenu drawn by the CIconMenu operations. Before each showing it prepares itself
// (PreparePopup with its owner, whose tool bars give the item images); its items are measured with
// MeasureEntry and painted with DrawEntry, and a typed character chooses an item through FindMnemonic
// ("E&xit" by x or X; in "A&&B" nothing by B). Add items with AddCommand(id, text) or give plain
// actions a command id with CIconMenu::SetCommandId; exec() and triggered() work as for any QMenu.
#pragma once

#include <QMenu>

#include <cstdint>

class CIconMenuPopup : public QMenu {
    Q_OBJECT
public:
    explicit CIconMenuPopup(QWidget* pOwner, QWidget* pParent = nullptr);

    QAction* AddCommand(uint32_t nCommandId, const QString& strText);

protected:
    void initStyleOption(QStyleOptionMenuItem* pOption, const QAction* pAction) const override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QWidget* m_pOwner;
};
