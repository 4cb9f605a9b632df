// SPDX-License-Identifier: MIT
// CIconMenuEntry: a snapshot of one item of an icon menu (type, state, command id, the text and image
// captured when the menu was first prepared), taken by position or by command id, used to measure and
// paint the item and discarded afterwards.
#pragma once

#include "menu_tool_bar.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QPainter;
class QRect;

// An image of the owner's tool bars: the list and the position in it.
struct SIconMenuImage {
    std::shared_ptr<const CMenuImageList> pImageList;
    int nImageIndex = 0;
};

class CIconMenuEntry {
public:
    // No item.
    CIconMenuEntry() = default;
    // The item of the action in the menu, with the text and image captured for its command id.
    CIconMenuEntry(const QMenu* pMenu, const QAction* pAction, uint32_t nId, bool bOwnerDrawn, const QString& strText,
                   const SIconMenuImage& image);

    bool IsValid() const { return m_bValid; }
    bool IsOwnerDrawn() const { return m_bOwnerDrawn; }
    bool IsDefault() const { return m_bDefault; }
    const QString& Text() const { return m_strText; }
    bool HasImage() const { return m_pImageList != nullptr && m_nImageIndex != -1; }

    // The text up to the first tab, or all of it.
    QString CaptionText() const;
    // The text after the first tab, or empty.
    QString ShortcutText() const;
    // Widths in pixels in the font (made bold for the default item); the caption without its first "&".
    int CaptionExtent(const QFont& font) const;
    int ShortcutExtent(const QFont& font) const;
    // Draws the item into rcItem, given in the menu's own coordinates, with the painter's font.
    void Paint(QPainter& painter, const QRect& rcItem, bool bSelected) const;

private:
    QFont FontVariant(const QFont& font) const;

    bool m_bValid = false;
    bool m_bSeparator = false;
    bool m_bOwnerDrawn = false;
    bool m_bDisabled = false;
    bool m_bChecked = false;
    bool m_bDefault = false;
    uint32_t m_nId = 0;
    QString m_strText;
    std::shared_ptr<const CMenuImageList> m_pImageList;
    int m_nImageIndex = 0;
};
