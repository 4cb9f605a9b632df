// SPDX-License-Identifier: MIT
// CIconMenu: the operations that draw a popup menu in the light, flat style of the wizard: a 22-pixel
// band at the left with the item's 16 x 16 tool-bar image or its check mark, the caption from x = 30,
// the shortcut right-aligned, a pale highlight-framed selection, thin grey separators; colours derived
// from the button face and highlight by AdjustHls. A menu is a QMenu whose actions carry command ids
// (SetCommandId); CIconMenuPopup shows one and calls these operations itself:
//   PreparePopup(menu, owner)  before each showing: converts each item once (captures its text and its
//                              image from the owner's tool bars), then measures and packs the item data;
//   MeasureEntry(action)       the item's size from the packed data;
//   DrawEntry(...)             paints one item off-screen and copies it to the menu;
//   IsOwnerDrawn(menu)         whether the first item is drawn by these operations;
//   FindMnemonic(menu, ch, f)  the answer to a typed character: (2 << 16) | position, or 0.
// The tool bars come from the owner when it is a CToolBarHost with any, else from its top-level window.
// The captured texts and images are kept in two process-wide tables for the life of the process.
// The item data (QAction::data) of a prepared menu belongs to these operations.
#pragma once

#include "icon_menu_entry.h"
#include "menu_tool_bar.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QRect;
class QWidget;

class CIconMenu {
public:
    static constexpr uint32_t MF_POPUP = 0x10;
    static constexpr uint32_t MF_SYSMENU = 0x2000;
    static constexpr uint32_t MNC_EXECUTE = 2;

    static void PreparePopup(QMenu* pMenu, QWidget* pOwner);
    static void PreparePopup(QMenu* pMenu, const std::vector<const CMenuToolBar*>& arrToolBars);
    // The snapshot of the item at the position, or of the first item with the command id; an entry
    // that is not valid when there is none.
    static CIconMenuEntry EntryAt(const QMenu* pMenu, int nPosition);
    static CIconMenuEntry EntryFor(const QMenu* pMenu, uint32_t nCommandId);
    // The item's size; an empty size for an action these operations do not draw.
    static QSize MeasureEntry(const QAction* pAction);
    // Paints the item with the command id into rcItem (menu coordinates) on the painter's device.
    static void DrawEntry(QPainter& painter, const QMenu* pMenu, uint32_t nItemId, const QRect& rcItem, bool bSelected);
    static bool IsOwnerDrawn(const QMenu* pMenu);
    static uint32_t FindMnemonic(const QMenu* pMenu, QChar ch, uint32_t nFlags);

    // The command id an action stands for (0 when none was set).
    static void SetCommandId(QAction* pAction, uint32_t nCommandId);
    static uint32_t CommandId(const QAction* pAction);
    // Whether the action has been turned into an item drawn by these operations.
    static bool IsActionOwnerDrawn(const QAction* pAction);

    // The font items are measured and drawn in: the application font at 8 points unless one is set.
    static QFont GuiFont();
    static void SetGuiFont(std::optional<QFont> font);

    // The text captured per command id (caption, a tab and the shortcut; at most 255 characters).
    static const std::map<uint32_t, QString>& TextTable();
    // The image captured per command id.
    static const std::map<uint32_t, SIconMenuImage>& ImageTable();

    // The item height and the separator height for a font whose cell height is nTextHeight.
    static int ItemHeight(int nTextHeight);
    static int SeparatorHeight(int nTextHeight);
};
